#include "platform/host/run/options.h"

#include <cstdlib>
#include <cstring>

#include "platform/host/files/key_script.h"

namespace {

bool whole_number(const std::string& text, unsigned long long low, unsigned long long high,
                  unsigned long long& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    std::size_t digits = text.find_first_not_of('0');
    if (digits != std::string::npos && text.size() - digits > 18) return false;
    out = std::strtoull(text.c_str(), nullptr, 10);
    return out >= low && out <= high;
}

// The flags a config file may turn on, which --no-NAME turns off again.
bool config_flag(const Options& o, const bool* target) {
    for (const bool* f : {&o.fullscreen, &o.integer_scale, &o.square_pixels, &o.smooth, &o.widescreen, &o.show_fps,
                          &o.hud, &o.ghost, &o.sound})
        if (target == f) return true;
    return false;
}

}  // namespace

const char* usage_text() {
    static const std::string text = std::string() +
           "usage: hoverpad [options]\n"
           "Runs the game in the current directory: reads 'track' and 'hoverpad.pcx'.\n"
           "  --headless        no window; a virtual clock (needs --frames, or --keys with Esc)\n"
           "  --frames N        press Esc before frame N reads the keys, so N is the last frame\n"
           "                    (N from 1 to " + std::to_string(max_frame_number) + ")\n" +
           "  --keys FILE       play the keyboard bytes of a key script or demo\n"
           "  --record FILE     write every keyboard byte the game receives, as a demo\n"
           "  --dump DIR        write every frame shown as DIR/frame-NNNNNN.png\n"
           "  --trace FILE      write 'FRAME X Y SPEED HEADING TURN_RATE' after each frame\n"
           "  --timedemo        run headless and uncapped, then print the frame rate\n"
           "  --dir DIR         change to DIR before the game starts\n"
           "  --scale N         window of N times 320x240 (N from 1 to 16)\n"
           "  --fullscreen      start in fullscreen (Alt+Enter toggles it)\n"
           "  --integer-scale   scale by whole factors only, black borders around\n"
           "  --square-pixels   show 320x200 with square pixels instead of 4:3\n"
           "  --smooth          show frames at the display's rate, moving smoothly between game frames\n"
           "  --detail N        draw the view N times as sharp: N x 320 by N x 200 (N from 1 to 8)\n"
           "  --widescreen      fill a wide window with more of the view instead of black bars\n"
           "  --show-fps        show the frames a second (shown and game) in a corner\n"
           "  --laps N          count laps; end the run after lap N (N from 1 to 1000000)\n"
           "  --hud             show speed, lap, the lap's time, last and best lap over the picture\n"
           "  --ghost [FILE]    race the track's best lap (or the lap saved in FILE) as a ghost\n"
           "  --sound           play the game's sound: its engine, the walls it hits, its laps\n"
           "  --sound-out FILE  write the run's sound track as a WAV (48 kHz, 16-bit, mono)\n"
           "  --volume N        the window's sound, from 0 to 100 (100: the mix's own level)\n"
           "  --no-fullscreen, --no-integer-scale, --no-square-pixels, --no-smooth, --no-widescreen,\n"
           "  --no-show-fps, --no-hud, --no-ghost, --no-sound  turn off what the config file turns on\n"
           "  --config FILE     read FILE, not ~/.config/hoverpad/hoverpad.cfg (headless runs read none)\n"
           "  --devices         draw with the primitives and show joystick and mouse, until Esc\n"
           "  --vanilla-limits  refuse tracks of more than 10 textures or 200 walls, as the original\n"
           "  --track NAME|DIR  play an installed track (see --list-tracks), or the track in DIR\n"
           "  --list-tracks     list the installed tracks, a name and a description a line\n"
           "  --check [NAME|DIR]  check a track (default: the one here): every finding, then a summary\n"
           "  --map OUT.png     draw the track's plan; with --trace FILE, the path driven over it\n"
           "  --help            show this text\n"
           "  --version         show the version\n";
    return text.c_str();
}

bool parse_options(int argc, char** argv, Options& o, std::string& error) {
    struct Flag { const char* name; bool* target; };
    const Flag flags[] = {
        {"--headless", &o.headless},         {"--timedemo", &o.timedemo},
        {"--fullscreen", &o.fullscreen},     {"--integer-scale", &o.integer_scale},
        {"--square-pixels", &o.square_pixels}, {"--devices", &o.devices},
        {"--vanilla-limits", &o.vanilla_limits},
        {"--smooth", &o.smooth},             {"--widescreen", &o.widescreen},
        {"--show-fps", &o.show_fps},         {"--hud", &o.hud},
        {"--help", &o.help},                 {"--version", &o.version},
        {"--list-tracks", &o.list_tracks},   {"--sound", &o.sound},
    };
    struct Valued { const char* name; std::string* target; };
    const Valued valued[] = {
        {"--keys", &o.keys}, {"--record", &o.record}, {"--dump", &o.dump},
        {"--trace", &o.trace}, {"--dir", &o.dir}, {"--config", &o.config},
        {"--track", &o.track}, {"--map", &o.map}, {"--sound-out", &o.sound_out},
    };
    std::string frames_text, scale_text, detail_text, laps_text, volume_text;

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        bool has_value = false;
        if (std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            has_value = true;
        }
        bool known = false;
        // --check's track and --ghost's file are optional: the next word, unless it is an option.
        if (arg == "--check" || arg == "--ghost") {
            if (!has_value && i + 1 < argc && argv[i + 1][0] != '-') value = argv[++i], has_value = true;
            if (has_value && value.empty()) { error = arg + " needs a " + (arg == "--check" ? "track" : "file") + " after '='"; return false; }
            bool& on = arg == "--check" ? o.check : o.ghost;
            on = known = true;
            (arg == "--check" ? o.check_track : o.ghost_file) = value;
        }
        if (arg == "--no-ghost") {
            if (has_value) { error = arg + " takes no value"; return false; }
            o.ghost = false;
            o.ghost_file.clear();
            known = true;
        }
        for (const Flag& f : flags) {
            bool off = config_flag(o, f.target) && arg == std::string("--no-") + (f.name + 2);
            if (arg != f.name && !off) continue;
            if (has_value) { error = arg + " takes no value"; return false; }
            *f.target = !off;
            known = true;
        }
        std::string* target = nullptr;
        for (const Valued& v : valued)
            if (arg == v.name) target = v.target;
        if (arg == "--frames") target = &frames_text;
        if (arg == "--scale") target = &scale_text;
        if (arg == "--detail") target = &detail_text;
        if (arg == "--laps") target = &laps_text;
        if (arg == "--volume") target = &volume_text;
        if (target) {
            if (!has_value) {
                if (i + 1 >= argc) { error = arg + " needs a value"; return false; }
                value = argv[++i];
            }
            if (value.empty()) { error = arg + " needs a value"; return false; }
            *target = value;
            known = true;
        }
        if (!known) {
            error = "unknown option '" + std::string(argv[i]) + "'";
            return false;
        }
    }
    if (!frames_text.empty() && !whole_number(frames_text, 1, max_frame_number, o.frames)) {
        error = "--frames needs a whole number from 1 to " + std::to_string(max_frame_number) +
                ", not '" + frames_text + "'";
        return false;
    }
    unsigned long long scale = 0;
    if (!scale_text.empty()) {
        if (!whole_number(scale_text, 1, 16, scale)) {
            error = "--scale needs a whole number from 1 to 16, not '" + scale_text + "'";
            return false;
        }
        o.scale = static_cast<int>(scale);
    }
    if (!detail_text.empty()) {
        unsigned long long detail = 0;
        if (!whole_number(detail_text, 1, 8, detail)) {
            error = "--detail needs a whole number from 1 to 8, not '" + detail_text + "'";
            return false;
        }
        o.detail = static_cast<int>(detail);
    }
    if (!laps_text.empty()) {
        unsigned long long laps = 0;
        if (!whole_number(laps_text, 1, 1000000, laps)) {
            error = "--laps needs a whole number from 1 to 1000000, not '" + laps_text + "'";
            return false;
        }
        o.laps = static_cast<int>(laps);
    }
    if (!volume_text.empty()) {
        unsigned long long volume = 0;
        if (!whole_number(volume_text, 0, 100, volume)) {
            error = "--volume needs a whole number from 0 to 100, not '" + volume_text + "'";
            return false;
        }
        o.volume = static_cast<int>(volume);
    }
    if (o.timedemo) o.headless = true;
    if (o.timedemo && o.keys.empty()) {
        error = "--timedemo needs --keys FILE (a demo to play)";
        return false;
    }
    int ends_at_once = o.list_tracks + o.check + !o.map.empty() + o.devices;
    if (ends_at_once > 1) {
        error = "--list-tracks, --check, --map and --devices each run alone: choose one";
        return false;
    }
    if (!o.track.empty() + !o.dir.empty() + !o.check_track.empty() > 1) {
        error = "--track, --dir and --check's track each choose the track: give one";
        return false;
    }
    if (!o.map.empty() && (!o.dump.empty() || !o.record.empty() || !o.keys.empty())) {
        error = "--map draws the plan and ends: it takes --trace FILE to read, not --keys, --dump or --record";
        return false;
    }
    if (o.headless && o.devices) {
        error = "--devices needs the window; it cannot run with --headless";
        return false;
    }
    return true;
}
