// Standard output is an output like the files a run writes: the game's
// text, a listing, --help, --timedemo's summary. Writing to it never ends
// the process (a closed pipe is a failed write, not SIGPIPE,
// stop_signals_install); what was lost is said once, with the reason the
// first failure gave, and makes the exit status 1.
#pragma once
#include <string>

// Writes text to standard output, keeping the reason a write failed (the
// stream's buffer may hide it from the last flush): what a listing, --help
// and the like print goes through here.
void write_standard_output(const std::string& text);

// Flushes standard output: status, or 1 in place of 0 when anything written
// to it was lost ("standard output: WHY" on standard error, unless an output
// writing to the same place said its own failure already).
int finish_standard_output(int status);

// An output that shares standard output said why its write failed: the
// same failure is not said again.
void standard_output_failure_said();
