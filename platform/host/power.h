// Switching the emulated PC on and off around the game: the command line
// chooses the host and its options; the game's own code never sees it.
#pragma once

// Returns pc_run_game or pc_run_devices_demo when something should run, else
// the exit status to end with (after --help or --version, or a bad command line).
constexpr int pc_run_game = -1;
constexpr int pc_run_devices_demo = -2;
int pc_power_on(int argc, char** argv);

// --vanilla-limits was given: the game holds tracks to the original's limits.
bool pc_vanilla_limits();

// The options the PC was switched on with, for what runs beside the game.
struct Options;
const Options& pc_options();

// The game is over with this exit status: the host finishes (a window left
// in the graphics mode keeps its picture until a key), files are closed.
int pc_power_off(int status);
