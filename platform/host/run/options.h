// The command line. Every option changes the host around the game, never
// the game: without options the game runs in a window in the current
// directory, as it always did.
#pragma once
#include <string>

struct Options {
    bool headless = false;
    bool timedemo = false;        // headless, uncapped, prints a summary
    unsigned long long frames = 0;   // 0: no limit
    std::string keys, record, dump, trace, dir;
    std::string config;           // a config file to read instead of the user's
    int scale = 0;                // 0: a size that fits the desktop
    bool fullscreen = false;
    bool integer_scale = false;   // only whole multiples of 320x240
    bool square_pixels = false;   // 320x200 as 1:1 pixels instead of 4:3
    // Views drawn beside the game's own frame, never changing it:
    bool smooth = false;          // window frames at the display's rate, interpolated
    int detail = 1;               // N x 320 rays, N x 200 rows (1 to 8)
    bool widescreen = false;      // a wide display's extra width filled with more columns
    bool show_fps = false;        // shown and game frames a second, in a corner
    // The race layer, watching the game and never changing it:
    int laps = 0;                 // end the run after this lap (0: no end)
    bool hud = false;             // speed, lap and lap times drawn over the picture
    bool ghost = false;           // the best lap's hoverpad racing beside the player
    std::string ghost_file;       // --ghost FILE: that lap instead of the track's best
    // Sound, made from the game's frames and never changing them:
    bool sound = false;           // played in the window
    std::string sound_out;        // the run's sound track written to this WAV
    int volume = 100;             // the window's sound, 0 to 100
    bool devices = false;         // the drawing and device demonstration
    bool vanilla_limits = false;  // tracks held to 10 textures and 200 walls
    std::string track;            // --track: an installed track's name, or a directory
    bool list_tracks = false;     // list the installed tracks and end
    bool check = false;           // check the track (in check_track, else here) and end
    std::string check_track;      // --check's NAME or DIR, if given
    std::string map;              // --map: write the track's plan here and end (--trace is read)
    bool help = false, version = false;
    std::string start_dir;        // where the user started (run_paths.h), not an option
};

// Parses argv; false with a one-line message on a wrong option or value.
bool parse_options(int argc, char** argv, Options& options, std::string& error);

// The usage text, every option on a line of its own.
const char* usage_text();
