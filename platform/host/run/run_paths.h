// The files named on the command line count from the directory the user
// started in, though the game may change directory before it writes them
// (--dir, or an installed game moving to its content). A file read must not
// also be one the run writes over, and --dump's folder holds no frames of
// another run unless --dump-replace asks to remove them.
#pragma once
#include <string>

#include "platform/host/run/options.h"

// Sets start_dir and makes the output paths (--dump, --trace, --record, --map)
// absolute; false with a message naming both options when two of them name
// the same file (the key script as an output, or two outputs as one), or
// naming the folder and --dump-replace when --dump's holds frames.
bool settle_run_paths(Options& options, std::string& error);
