/*
 * Describes each option once in a table, and parses, checks, prints and resets values by it. An
 * entry carries pointers to members of Options, so the entry and its kind are enough to store a
 * value, whether it comes from the command line here or from the config file's reader.
 * parse_options stores flags and texts as it walks the arguments, holds numbers back until the
 * walk ends, and then refuses options that do not go together. usage_text is built from the same
 * table, so a new entry shows up in the help by itself.
 */
#include "platform/host/run/options.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/host/files/key_script.h"
#include "platform/host/menu/key_bindings.h"
#include "platform/host/menu/menu_model.h"
#include "platform/host/present/window_layout.h"

namespace {

// Sets of bits, one for each way of running. This file only stores them in the entries:
// parse_options does not look at where before it accepts an option.
constexpr unsigned everywhere = where_window | where_headless | where_page;
// The page has its own controls, and keeps the trace, the demo and its folder itself.
constexpr unsigned command_line = where_window | where_headless;
constexpr unsigned window_and_page = where_window | where_page;   // what is shown, not what is run

// An entry of each kind, so the table below reads as a list.
constexpr OptionEntry flag(const char* name, bool Options::*member, unsigned where, const char* help,
                           bool config = false) {
    // The values follow the order of OptionEntry's members, here and in the helpers below, so a
    // member put in the middle there needs its place in each of them. config is given twice
    // because the same answer decides whether --no-NAME is allowed.
    return {name,  OptionKind::flag, "",      0,       0,       nullptr, help, config, config,
            where, member,           nullptr, nullptr, nullptr, nullptr};
}
// Makes a config entry every time. That is why frames and dump-level, which belong to a single
// run, are written out in full in the table. An entry made here stores into an int, so high has to
// fit one.
constexpr OptionEntry number(const char* name, int Options::*member, unsigned long long low, unsigned long long high,
                             const char* low_means, unsigned where, const char* help) {
    return {name,    OptionKind::number,
            "N",     low,
            high,    low_means,
            help,    true,
            true,    where,
            nullptr, member,
            nullptr, nullptr,
            nullptr};
}
// Neither kept in the config file nor checked: whatever non-empty text the command line gives is
// stored as it is.
constexpr OptionEntry text(const char* name, const char* value, std::string Options::*member, unsigned where,
                           const char* help) {
    return {name,  OptionKind::text, value,   0,       0,      nullptr, help, false, false,
            where, nullptr,          nullptr, nullptr, member, nullptr};
}
// A text kept in the config file, its value checked as it is read.
constexpr OptionEntry text_config(const char* name, const char* value, std::string Options::*member, unsigned where,
                                  const char* help, bool (*check)(const std::string&, std::string&)) {
    return {name,  OptionKind::text, value,   0,       0,      nullptr, help, true, true,
            where, nullptr,          nullptr, nullptr, member, check};
}
// The one kind with two members: on says whether the option was given, member holds its optional
// text. It has no check function.
constexpr OptionEntry flag_text(const char* name, const char* value, bool Options::*on, std::string Options::*member,
                                unsigned where, const char* help, bool config) {
    return {
        name,   OptionKind::flag_text, value, 0, 0, nullptr, help, config, config, where, on, nullptr, nullptr, member,
        nullptr};
}

// The parsed width and height are dropped; the text itself is what gets stored. Empty passes, so a
// config line "window-size =" is no error, while the command line refuses an empty value before it
// gets here.
bool check_window_size(const std::string& v, std::string& why) {
    int w = 0, h = 0;
    if (v.empty() || parse_window_size(v, w, h)) return true;
    why = "'" + v + "' is not WIDTHxHEIGHT from 320x200 to 16384x16384";
    return false;
}
// The list is parsed only to see that it can be, and the text is kept. On failure why already
// holds the parser's reason, and the hint on how to write keys goes after it.
bool check_keys(const std::string& v, std::string& why) {
    std::vector<KeyCode> keys;
    if (parse_key_list(v, keys, why)) return true;
    why += " (key names, separated by commas: Up, W, Space, Right Ctrl, Keypad 8 ...)";
    return false;
}
// As check_keys, for lists of controller buttons.
bool check_pad(const std::string& v, std::string& why) {
    std::vector<int> buttons;
    if (parse_pad_list(v, buttons, why)) return true;
    why += " (controller buttons, separated by commas: A, B, X, Y, Start, Back, D-Pad Up, Left Shoulder ...)";
    return false;
}
// For a text entry that belongs in the config file but has no form to check here.
bool any_text(const std::string&, std::string&) { return true; }

// Every config entry can be undone with --no-NAME (the command line comes
// after the file), and has the same range in both.
constexpr OptionEntry table[] = {
    flag("headless", &Options::headless, where_headless | where_page,
         "no window, a virtual clock: needs --frames or Esc in --keys"),
    {"frames", OptionKind::number, "N", 1, max_frame_number, nullptr,
     "press Esc before frame N reads the keys, so N is the last frame", false, false, everywhere, nullptr, nullptr,
     &Options::frames, nullptr, nullptr},
    text("keys", "FILE", &Options::keys, everywhere, "play the keyboard bytes of a key script or demo"),
    text("record", "FILE", &Options::record, command_line, "write every keyboard byte the game receives, as a demo"),
    text("dump", "DIR", &Options::dump, command_line, "write every frame shown as DIR/frame-NNNNNN.png"),
    flag("dump-replace", &Options::dump_replace, command_line,
         "with --dump, remove an older run's frame files in DIR first instead of refusing DIR"),
    // A run's own, as --dump is: no config entry.
    {"dump-level", OptionKind::number, "N", 1, 9, nullptr,
     "with --dump, deflate the frames by zlib at level N, 1 the fastest, 9 the smallest files (by default a quicker "
     "deflate of their runs and rows)",
     false, false, command_line, nullptr, &Options::dump_level, nullptr, nullptr, nullptr},
    text("trace", "FILE", &Options::trace, command_line, "write 'FRAME X Y SPEED HEADING TURN_RATE' after each frame"),
    flag("timedemo", &Options::timedemo, where_headless | where_page,
         "with --keys, run headless and uncapped; print the frame rate"),
    text("dir", "DIR", &Options::dir, command_line, "change to DIR before the game starts"),
    number("scale", &Options::scale, 0, 16, "the largest that fits the desktop", where_window,
           "window of N times 320x240, cut to fit the desktop"),
    text_config("window-size", "WxH", &Options::window_size, where_window,
                "the window's size when --scale is 0 (the window keeps the size it was left at)", check_window_size),
    flag("fullscreen", &Options::fullscreen, where_window,
         "start in fullscreen (Alt+Enter toggles it; the window keeps the state it was left in)", true),
    flag("integer-scale", &Options::integer_scale, window_and_page, "scale by whole factors only, black borders around",
         true),
    flag("square-pixels", &Options::square_pixels, window_and_page, "show 320x200 with square pixels instead of 4:3",
         true),
    flag("smooth", &Options::smooth, window_and_page,
         "show frames at the display's rate, moving smoothly between game frames", true),
    number("detail", &Options::detail, 1, 8, nullptr, everywhere, "draw the view N times as sharp: N x 320 by N x 200"),
    flag("widescreen", &Options::widescreen, everywhere, "fill a wide window with more view instead of black bars",
         true),
    flag("show-fps", &Options::show_fps, window_and_page, "show the frames a second (shown and game) in a corner",
         true),
    number("laps", &Options::laps, 0, 1000000, "no end", everywhere, "count laps; end the run after lap N"),
    flag("hud", &Options::hud, everywhere, "speed, lap, its time, last and best lap over the picture", true),
    flag_text("ghost", "FILE", &Options::ghost, &Options::ghost_file, everywhere,
              "race the track's best lap as a ghost, or the lap in FILE", true),
    flag("sound", &Options::sound, window_and_page, "play the game's sound: its engine, the walls it hits, its laps",
         true),
    text("sound-out", "FILE", &Options::sound_out, everywhere,
         "write the run's sound track as a WAV (48 kHz, 16-bit, mono)"),
    number("volume", &Options::volume, 0, 100, "silent", window_and_page, "the sound's volume, of the mix's own level"),
    flag("keep-best", &Options::keep_best, where_headless,
         "headless too, race the kept best lap and keep a better one, as a window does"),
    text("submit", "URL", &Options::submit, command_line,
         "after the run, send its best lap (and its demo) to the hoverpad-server at URL"),
    text("config", "FILE", &Options::config, command_line,
         "read FILE, not ~/.config/hoverpad/hoverpad.cfg (headless runs read none)"),
    flag("menu", &Options::menu, everywhere,
         "a title and menu before the race (track, laps, ghost, view), a countdown, P to pause, Esc for "
         "the pause menu, the results after the last lap",
         true),
    text_config("menu-track", "NAME|DIR", &Options::menu_track, where_window | where_headless,
                "the track the menu chose last (the menu starts on it)", any_text),
    text_config("key-accelerate", "KEYS", &Options::key_accelerate, where_window | where_headless,
                "with --menu, the keys that accelerate (names, separated by commas)", check_keys),
    text_config("key-brake", "KEYS", &Options::key_brake, where_window | where_headless,
                "with --menu, the keys that brake and reverse", check_keys),
    text_config("key-left", "KEYS", &Options::key_left, where_window | where_headless,
                "with --menu, the keys that turn left", check_keys),
    text_config("key-right", "KEYS", &Options::key_right, where_window | where_headless,
                "with --menu, the keys that turn right", check_keys),
    text_config("key-pause", "KEYS", &Options::key_pause, where_window | where_headless,
                "with --menu, the keys that pause (the Pause key always does)", check_keys),
    text_config("key-menu", "KEYS", &Options::key_menu, where_window | where_headless,
                "with --menu, the keys that open the pause menu", check_keys),
    text_config("pad-accelerate", "BUTTONS", &Options::pad_accelerate, where_window,
                "with --menu, the controller buttons that accelerate (the left stick always steers)", check_pad),
    text_config("pad-brake", "BUTTONS", &Options::pad_brake, where_window,
                "with --menu, the controller buttons that brake and reverse", check_pad),
    text_config("pad-left", "BUTTONS", &Options::pad_left, where_window,
                "with --menu, the controller buttons that turn left", check_pad),
    text_config("pad-right", "BUTTONS", &Options::pad_right, where_window,
                "with --menu, the controller buttons that turn right", check_pad),
    text_config("pad-pause", "BUTTONS", &Options::pad_pause, where_window,
                "with --menu, the controller buttons that pause", check_pad),
    text_config("pad-menu", "BUTTONS", &Options::pad_menu, where_window,
                "with --menu, the controller buttons that open the pause menu", check_pad),
    flag("devices", &Options::devices, where_window, "show the drawing primitives, joystick and mouse until Esc"),
    flag("vanilla-limits", &Options::vanilla_limits, everywhere,
         "refuse tracks over 10 textures or 200 walls, as the original"),
    text("track", "NAME|DIR|FILE", &Options::track, command_line,
         "play a track by name (see --list-tracks; a word without / is a name first), the one in DIR "
         "(./NAME for a directory here), or the "
         "package FILE.hoverpad"),
    flag("list-tracks", &Options::list_tracks, command_line,
         "list every track: its name, where it comes from (default, yours, installed), its description"),
    flag_text("check", "NAME|DIR|FILE", &Options::check, &Options::check_track, command_line,
              "check a track (default: the one the game would play): every finding, then a summary", false),
    text("map", "OUT.png", &Options::map, command_line,
         "draw the track's plan; with --trace FILE, the path driven over it"),
    text("map-area", "X0,Y0,X1,Y1|all", &Options::map_area, command_line,
         "with --map, draw this part of the plan; all: the whole plan, never zoomed to the start's area"),
    text("pack", "OUT.hoverpad", &Options::pack, command_line,
         "write the track (the one the game would play, or --track's, --dir's) and its pictures into one file"),
    text("install", "FILE", &Options::install, command_line,
         "unpack the package FILE (NAME.hoverpad) into your tracks, as NAME"),
    flag("install-replace", &Options::install_replace, command_line,
         "with --install, put the package in place of your track of that name"),
    flag("help", &Options::help, command_line, "show the options"),
    flag("version", &Options::version, command_line, "show the version"),
};
// Also the size of parse_options' pending array, which uses an entry's place in the table as its
// index.
constexpr std::size_t table_size = sizeof table / sizeof table[0];

// Takes digits only, so "-1", "+5", " 7" and "0x10" are refused, some of which strtoull would
// accept. out may be written even when the answer is false, so callers use it only after true.
bool whole_number(const std::string& text, unsigned long long low, unsigned long long high, unsigned long long& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // Leading zeros do not count towards the length: "007" has one digit that matters and gives 7.
    // A text of zeros alone finds no such digit and gives 0.
    std::size_t digits = text.find_first_not_of('0');
    // Eighteen digits make at most 999999999999999999, which fits in 64 bits, so strtoull below
    // cannot overflow and the range test sees the true number.
    if (digits != std::string::npos && text.size() - digits > 18) return false;
    out = std::strtoull(text.c_str(), nullptr, 10);
    return out >= low && out <= high;
}

// "  --name VALUE      help", the help wrapped at 80 columns under itself;
// the range is one piece, never broken.
void add_usage_line(std::string& out, const std::string& left, const std::string& help, const std::string& range) {
    // The help starts after 20 characters. "  --window-size WxH" is 19 long and gets one blank; "
    // --menu-track NAME|DIR" is 23 long, so it stands on a line of its own.
    constexpr std::size_t column = 20, width = 80;
    std::vector<std::string> words;
    for (std::size_t at = 0; at < help.size();) {
        std::size_t space = help.find(' ', at);
        if (space == std::string::npos) space = help.size();
        words.push_back(help.substr(at, space - at));
        at = space + 1;
    }
    // Added as a single word, blanks included, so that the wrapping below cannot split it.
    if (!range.empty()) words.push_back("(" + range + ")");
    std::string line = "  " + left;
    // A long left side has its help on the lines below.
    if (line.size() < column) line += std::string(column - line.size(), ' ');
    else out += line + "\n", line = std::string(column, ' ');
    bool first = true;
    for (const std::string& w : words) {
        // The 1 is the blank before the word. After 70 characters a word of 9 fills the line to
        // exactly 80 and stays; one of 10 moves down. The first word is never moved, which would
        // leave an empty line above it.
        if (!first && line.size() + 1 + w.size() > width) {
            out += line + "\n";
            line = std::string(column, ' ') + w;
        } else {
            line += (first ? "" : " ") + w;
        }
        first = false;
    }
    // The last line is still unwritten when the words run out.
    out += line + "\n";
}

}   // namespace

// Refers to the static table itself, so entries, and pointers to them, stay valid for the whole
// run.
OptionList option_table() { return {table, table_size}; }

// Names match exactly, case included, and come without the leading dashes. Null means no such
// option. The result points into table, and parse_options relies on that when it subtracts table
// from it to get an index.
const OptionEntry* find_option(const std::string& name) {
    for (const OptionEntry& e : table)
        if (name == e.name) return &e;
    return nullptr;
}

// Gives the value in the form the config file takes back. For a flag_text entry that is only on or
// off; its text is not part of the result.
std::string option_value_text(const OptionEntry& e, const Options& o) {
    switch (e.kind) {
    case OptionKind::flag:
    case OptionKind::flag_text: return o.*e.flag ? "yes" : "no";
    // A number lives in one of two members: an int, or the wider count that frames uses. The null
    // pointer tells which.
    case OptionKind::number: return std::to_string(e.number ? o.*e.number : o.*e.count);
    case OptionKind::text: return o.*e.text;
    }
    return "";
}

// For laps this gives "N from 0 to 1000000; 0: no end". The part after the semicolon appears only
// where the lowest value has a meaning of its own. Other kinds give "", which add_usage_line takes
// as no range.
std::string option_range_text(const OptionEntry& e) {
    if (e.kind != OptionKind::number) return "";
    std::string range = "N from " + std::to_string(e.low) + " to " + std::to_string(e.high);
    if (e.low_means) range += "; " + std::to_string(e.low) + ": " + e.low_means;
    return range;
}

// Goes by the member pointers and not by kind, so an entry with two members has both put back:
// --no-ghost also forgets the ghost's file.
void reset_option(const OptionEntry& e, Options& o) {
    const Options defaults;
    if (e.flag) o.*e.flag = defaults.*e.flag;
    if (e.number) o.*e.number = defaults.*e.number;
    if (e.count) o.*e.count = defaults.*e.count;
    if (e.text) o.*e.text = defaults.*e.text;
}

// The check comes before the store, so a refused text leaves o as it was. why is filled only by
// the entry's check; a wrong kind returns false without a reason.
bool set_option_text(const OptionEntry& e, const std::string& text, Options& o, std::string& why) {
    if (e.kind != OptionKind::text || !e.text) return false;
    if (e.check && !e.check(text, why)) return false;
    o.*e.text = text;
    return true;
}

// The kind is tested first, so whole_number runs only on entries that have a range. o is not
// touched unless the number is in that range.
bool set_option_number(const OptionEntry& e, const std::string& text, Options& o) {
    unsigned long long n = 0;
    if (e.kind != OptionKind::number || !whole_number(text, e.low, e.high, n)) return false;
    // The cast loses nothing: the widest range stored in an int is that of laps, up to 1000000.
    if (e.number) o.*e.number = static_cast<int>(n);
    else o.*e.count = n;
    return true;
}

const char* usage_text() {
    // Built on the first call and kept for the rest of the run, so the pointer returned stays
    // good.
    static const std::string text = [] {
        std::string out =
            "usage: hoverpad [options]\n"
            "Runs the game in the current directory: reads 'track' and 'hoverpad.pcx'.\n";
        std::string negations;
        for (const OptionEntry& e : table) {
            std::string left = std::string("--") + e.name;
            // Brackets mark a value that may be left out, as in "--ghost [FILE]"; a plain flag
            // shows no value.
            if (e.kind == OptionKind::flag_text) left += std::string(" [") + e.value + "]";
            else if (e.kind != OptionKind::flag) left += std::string(" ") + e.value;
            add_usage_line(out, left, e.help, option_range_text(e));
            // Collected on the way and given to the last usage line as part of its help, so the
            // list of names wraps like other text.
            if (e.negatable) negations += std::string(negations.empty() ? "" : " ") + "--no-" + e.name;
        }
        add_usage_line(out, "--no-NAME", "puts NAME back to its default, undoing the config file: " + negations, "");
        return out;
    }();
    return text.c_str();
}

std::string controls_text(const Options& bound) {
    // The keys as bound, as the menu lists them (the bindings with --menu only).
    std::string out =
        "\nControls (as bound here; the plain game has the cursor keys and Esc, the\n"
        "rest is --menu's, rebound on its Controls page):\n";
    for (const std::string& line : controls_lines(bound)) {
        std::string lower = line;
        // Only A to Z change, whatever the locale; other bytes, such as those of a UTF-8 letter,
        // pass unaltered.
        for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        out += "  " + lower + "\n";
    }
    return out;
}

// Changes o in place, so what it held before stays wherever no argument speaks of it. Arguments
// are taken from left to right and a later one wins. On false, error holds the first problem met
// and o may already hold some of the earlier arguments.
bool parse_options(int argc, char** argv, Options& o, std::string& error) {
    // A number is checked once the line is read, so the last value given
    // counts, as it does for the others.
    std::string pending[table_size];
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        bool has_value = false;
        // Only an argument that starts with "--" is split, and at its first '=': "--trace=a=b"
        // gives the name "--trace" and the value "a=b".
        if (std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            has_value = true;
        }
        const OptionEntry* e = arg.rfind("--", 0) == 0 ? find_option(arg.substr(2)) : nullptr;
        // "--no-hud" is first looked up as "no-hud" and then, without the "no-", as "hud". The
        // plain name goes first, so an entry whose own name began with "no-" would win.
        const OptionEntry* negated = arg.rfind("--no-", 0) == 0 ? find_option(arg.substr(5)) : nullptr;
        if (!e && negated && negated->negatable) {
            if (has_value) {
                error = arg + " takes no value";
                return false;
            }
            reset_option(*negated, o);
            // Without this, "--laps 5 --no-laps" would still end with 5, because the held number
            // is stored after the loop. In the other order, the 5 is put in afterwards and counts.
            pending[negated - table].clear();
            continue;
        }
        if (!e) {
            // Shows the argument as typed, with any "=value" that was cut from arg.
            error = "unknown option '" + std::string(argv[i]) + "'";
            return false;
        }
        switch (e->kind) {
        case OptionKind::flag:
            if (has_value) {
                error = arg + " takes no value";
                return false;
            }
            o.*e->flag = true;
            break;
        case OptionKind::flag_text:
            // The value is optional: the next word, unless it is an option.
            if (!has_value && i + 1 < argc && argv[i + 1][0] != '-') value = argv[++i], has_value = true;
            // "--ghost=" is refused, while "--ghost" alone is fine and means no file was named. A
            // file whose name starts with '-' has to come after '=', since as the next word it
            // would be taken for an option.
            if (has_value && value.empty()) {
                error = arg + " needs a " + e->value + " after '='";
                return false;
            }
            o.*e->flag = true;
            // Stored even when empty, so a later "--ghost" drops the file an earlier one named.
            o.*e->text = value;
            break;
        case OptionKind::number:
        case OptionKind::text:
            if (!has_value) {
                if (i + 1 >= argc) {
                    error = arg + " needs a value";
                    return false;
                }
                // This value is required, so the next word is taken whatever it starts with,
                // unlike the optional one above.
                value = argv[++i];
            }
            if (value.empty()) {
                error = arg + " needs a value";
                return false;
            }
            if (e->kind == OptionKind::text) {
                std::string why;
                // A text is checked at once, so a bad one ends the parse even if a good one for
                // the same option follows. Numbers differ: see pending.
                if (!set_option_text(*e, value, o, why)) {
                    error = arg + ": " + why;
                    return false;
                }
            } else {
                // The place in the table is the index, and a later value replaces an earlier one.
                pending[e - table] = value;
            }
            break;
        }
    }
    for (std::size_t i = 0; i < table_size; ++i) {
        // Empty means the number was not given or was undone, and o keeps what it had. "--detail 9
        // --detail 2" passes, as only the 2 is left to check.
        if (pending[i].empty() || set_option_number(table[i], pending[i], o)) continue;
        error = std::string("--") + table[i].name + " needs a whole number from " + std::to_string(table[i].low) +
                " to " + std::to_string(table[i].high) + ", not '" + pending[i] + "'";
        return false;
    }
    // Set before the checks below, so that --timedemo with --devices is refused like --headless
    // with it.
    if (o.timedemo) o.headless = true;
    if (o.timedemo && o.keys.empty()) {
        error = "--timedemo needs --keys FILE (a demo to play)";
        return false;
    }
    // Each term is 0 or 1, so the sum counts how many were asked for: --check with --map gives 2
    // and is refused. None of the six is a config entry, so the user's file cannot cause this
    // error.
    int ends_at_once = o.list_tracks + o.check + !o.map.empty() + o.devices + !o.pack.empty() + !o.install.empty();
    if (ends_at_once > 1) {
        error = "--list-tracks, --check, --map, --pack, --install and --devices each run alone: choose one";
        return false;
    }
    // Replacing has no meaning on its own; it only changes how --install treats a track that is
    // already there.
    if (o.install_replace && o.install.empty()) {
        error = "--install-replace goes with --install FILE";
        return false;
    }
    if (!o.install.empty() && (!o.track.empty() || !o.dir.empty())) {
        error = "--install takes the track from its package: it goes without --track and --dir";
        return false;
    }
    // The sum is made before the comparison. "--track A --check B" gives 2 and is refused;
    // "--track A --check" gives 1, because a check without a name leaves check_track empty, and it
    // checks A.
    if (!o.track.empty() + !o.dir.empty() + !o.check_track.empty() > 1) {
        error = "--track, --dir and --check's track each choose the track: give one";
        return false;
    }
    // --trace is missing from this test on purpose: with --map it names a file to read, not one to
    // write.
    if (!o.map.empty() && (!o.dump.empty() || !o.record.empty() || !o.keys.empty())) {
        error = "--map draws the plan and ends: it takes --trace FILE to read, not --keys, --dump or --record";
        return false;
    }
    if (!o.map_area.empty() && o.map.empty()) {
        error = "--map-area chooses the part of the plan --map OUT.png draws: give --map too";
        return false;
    }
    // Tests o.headless and not the argument, so it also holds when --timedemo turned it on.
    if (o.headless && o.devices) {
        error = "--devices needs the window; it cannot run with --headless";
        return false;
    }
    return true;
}
