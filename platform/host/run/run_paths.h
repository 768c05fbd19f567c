// The files named on the command line count from the directory the user
// started in, though the game may change directory before it writes them
// (--dir, or an installed game moving to its content). A file the run reads
// must not also be one it writes over: each is refused before anything is
// written, and --dump's folder holds no frames of
// another run unless --dump-replace asks to remove them.
#pragma once
#include <string>
#include <vector>

#include "platform/host/run/options.h"

// Sets start_dir and makes the output paths (--dump, --trace, --record, --map)
// absolute; false with a message naming both options when two of them name
// the same file: an output and a file read (--keys, --ghost, --config, the
// --trace --map draws), or two outputs,
// or naming the folder and --dump-replace when --dump's holds frames.
bool settle_run_paths(Options& options, std::string& error);

// False with a message naming the output and the file when an output names
// one of track_files, the files the game reads to play the track (its track
// file, the pictures it names, hoverpad.pcx). After settle_run_paths.
bool outputs_clear_of_track(const Options& options, const std::vector<std::string>& track_files, std::string& error);
