// SIGINT, SIGTERM and SIGHUP (Ctrl+C, kill, a closed terminal) end the run
// as Esc does: the handler only notes the signal, and the scripted keys
// press Esc at the next service point, so the game ends its own way and the
// demo, trace and dumps are whole up to the last frame shown. The exit
// status is then 128 + the signal's number. A second signal ends the run at
// once, and a signal ignored when the game started (a background job's
// SIGINT) stays ignored. SIGPIPE is ignored: a closed pipe fails a write.
#pragma once

// Installs the handlers, for the signals not ignored now; clears the note.
void stop_signals_install();

// The first signal caught, or 0.
int stop_signal_caught();

// Once a signal has been noticed: the next one of any of the three takes
// its default action, ending the process at once.
void stop_signals_default();
