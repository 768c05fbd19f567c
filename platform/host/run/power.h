// Switching the emulated PC on and off around the game: the command line
// chooses the host and its options; the game's own code never sees it.
#pragma once

#include <string>
#include <vector>

// Returns pc_run_game, pc_run_devices_demo, pc_run_check or pc_run_map when
// something should run, else the exit status to end with (after --help,
// --version or --list-tracks, or a bad command line).
constexpr int pc_run_game = -1;
constexpr int pc_run_devices_demo = -2;
constexpr int pc_run_check = -3;   // check the track in the current directory
constexpr int pc_run_map = -4;     // draw the plan of the track in the current directory
//
// track_files lists the files the game reads to play the track in a
// directory (the extras read tracks, the hosts do not): an output naming one
// of them is refused before anything is written.
using TrackFiles = std::vector<std::string> (*)(const std::string& dir);
int pc_power_on(int argc, char** argv, TrackFiles track_files);

// --vanilla-limits was given: the game holds tracks to the original's limits.
bool pc_vanilla_limits();

// The options the PC was switched on with, for what runs beside the game.
struct Options;
const Options& pc_options();

// What a check or a map is to work on. The current directory is the track's;
// shown_dir is how to name it in messages ("" for the directory started in).
struct PcExtrasRun {
    std::string shown_dir;
    std::string map;     // the PNG to write
    std::string trace;   // a trace to draw over the plan, or ""
};
const PcExtrasRun& pc_extras_run();

// Ends the run as Esc would, whatever host: Esc goes in at the next service
// point, so the frame being made is the last (for an extra such as --laps).
void pc_end_run_as_esc();

// The game could not load its track (its own message is on standard
// output and on the screen): says on standard error which directory it was
// and what to do, and returns the exit status for it, 1.
int pc_track_not_loaded();

// The game is over with this exit status: the host finishes (a window left
// in the graphics mode keeps its picture until a key), files are closed.
int pc_power_off(int status);
