// A host that can go on no longer (the X server gone from under the window)
// cannot let the game end its own way, as a stop signal does; it leaves what
// a signal's end leaves: every output whole up to the last frame shown, the
// demo replaying to the same trace (Outputs::cut_short). Power-on says how,
// once the outputs are open; the host calls host_lost() just before it exits.
#pragma once
#include <functional>

// The X library's handler of a lost display is one for the process, and so
// is what it commits.
void on_host_lost(std::function<void()> commit);
void host_lost();
