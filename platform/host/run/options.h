// The command line. Every option changes the host around the game, never
// the game: without options the game runs in a window in the current
// directory, as it always did. One table (option_table) describes every
// option; the parser, --help, the config file and the man page are made
// from it, and the page can list it for its settings.
#pragma once
#include <cstddef>
#include <string>

struct Options {
    bool headless = false;
    bool timedemo = false;   // headless, uncapped, prints a summary
    unsigned long long frames = 0;   // 0: no limit
    std::string keys, record, dump, trace, dir;
    bool dump_replace = false;   // --dump's folder may hold another run's frames: removed first
    int dump_level = 0;   // --dump's deflate: zlib's level 1 to 9, or 0, the quick deflate of runs and rows
    bool keep_best = false;   // headless runs keep best laps (a window's always do)
    std::string submit;   // --submit URL: the run's best lap sent to a leaderboard server
    std::string config;   // a config file to read instead of the user's
    int scale = 0;   // 0: a size that fits the desktop
    std::string window_size;   // "WxH" the window was left at; "" for --scale's
    bool fullscreen = false;
    bool integer_scale = false;   // only whole multiples of 320x240
    bool square_pixels = false;   // 320x200 as 1:1 pixels instead of 4:3
    // Views drawn beside the game's own frame, never changing it:
    bool smooth = false;   // window frames at the display's rate, interpolated
    int detail = 1;   // N x 320 rays, N x 200 rows (1 to 8)
    bool widescreen = false;   // a wide display's extra width filled with more columns
    bool show_fps = false;   // shown and game frames a second, in a corner
    // The race layer, watching the game and never changing it:
    int laps = 0;   // end the run after this lap (0: no end)
    bool hud = false;   // speed, lap and lap times drawn over the picture
    bool ghost = false;   // the best lap's hoverpad racing beside the player
    std::string ghost_file;   // --ghost FILE: that lap instead of the track's best
    // Sound, made from the game's frames and never changing them:
    bool sound = false;   // played in the window
    std::string sound_out;   // the run's sound track written to this WAV
    int volume = 100;   // the window's sound, 0 to 100
    bool menu = false;   // the title and menu before a race, pause and results around it
    std::string menu_track;   // the track the menu chose last ("" for the one the run is given)
    // The controls of a race from the menu (menu/key_bindings.h): keys, then controller buttons.
    std::string key_accelerate = "Up, W", key_brake = "Down, S", key_left = "Left, A", key_right = "Right, D",
                key_pause = "P", key_menu = "Esc";
    std::string pad_accelerate = "D-Pad Up", pad_brake = "D-Pad Down", pad_left = "D-Pad Left",
                pad_right = "D-Pad Right", pad_pause = "Start", pad_menu = "Back";
    bool devices = false;   // the drawing and device demonstration
    bool vanilla_limits = false;   // tracks held to 10 textures and 200 walls
    std::string track;   // --track: an installed track's name, or a directory
    bool list_tracks = false;   // list the installed tracks and end
    bool check = false;   // check the track (in check_track, else here) and end
    std::string check_track;   // --check's NAME or DIR, if given
    std::string map;   // --map: write the track's plan here and end (--trace is read)
    std::string map_area;   // --map-area: the part of the plan drawn, "X0,Y0,X1,Y1" or "all"
    std::string pack;   // --pack: write the track into this package and end
    std::string install;   // --install: unpack this package into the player's tracks and end
    bool install_replace = false;   // --install puts the package in place of a track of the same name
    bool help = false, version = false;
    std::string start_dir;   // where the user started (run_paths.h), not an option
};

// What an option's word after it is.
enum class OptionKind {
    flag,   // --NAME
    number,   // --NAME N: a whole number from low to high
    text,   // --NAME VALUE: a file, a directory or a name
    flag_text,   // --NAME [VALUE]: on, with a value when the next word is no option
};

// Where an option has an effect: bits of OptionEntry::where.
enum OptionWhere : unsigned { where_window = 1, where_headless = 2, where_page = 4 };

// One option. Its default is what Options{} holds in its members.
struct OptionEntry {
    const char* name;   // "scale": --scale on the command line
    OptionKind kind;
    const char* value;   // what --help calls the value ("N", "FILE"); "" for a flag
    unsigned long long low, high;   // a number's range
    const char* low_means;   // what a number at low means ("fit the desktop"), or nullptr
    const char* help;   // what it does, a phrase: --help, the man page, the config file
    bool config;   // an entry `name = value` of the config file
    bool negatable;   // --no-NAME puts it back to its default
    unsigned where;   // OptionWhere bits
    // Where it goes in Options: a flag's (or flag_text's) bool, a number's
    // int or unsigned long long, a text's string.
    bool Options::*flag;
    int Options::*number;
    unsigned long long Options::*count;
    std::string Options::*text;
    // A text config entry's check of a value: false, with why, for one it cannot take.
    bool (*check)(const std::string& value, std::string& why);
};

// Every option, in the order --help lists them.
struct OptionList {
    const OptionEntry* first;
    std::size_t size;
    const OptionEntry* begin() const { return first; }
    const OptionEntry* end() const { return first + size; }
};
OptionList option_table();

// The entry called name (without "--"), or nullptr.
const OptionEntry* find_option(const std::string& name);

// An entry's value in options, as the config file writes it: "yes"/"no",
// the number, or the text.
std::string option_value_text(const OptionEntry& entry, const Options& options);

// "N from 0 to 16; 0: fit the desktop" for a number, "" for the others.
std::string option_range_text(const OptionEntry& entry);

// Puts entry's members in options back to their defaults (--no-NAME).
void reset_option(const OptionEntry& entry, Options& options);

// Sets a text config entry from text, false with why when its check refuses it.
bool set_option_text(const OptionEntry& entry, const std::string& text, Options& options, std::string& why);

// Sets a number entry from text, false when it is not a whole number in range.
bool set_option_number(const OptionEntry& entry, const std::string& text, Options& options);

// Parses argv; false with a one-line message on a wrong option or value.
bool parse_options(int argc, char** argv, Options& options, std::string& error);

// The usage text, every option on a line of its own, within 80 columns.
const char* usage_text();
// The controls as bound in options, for --help after the usage.
std::string controls_text(const Options& bound);
