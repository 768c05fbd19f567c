// libFuzzer target: the ghost reader of the extras on any input; the layout
// and the promises checked are in fuzz/extras_harness.h.
#include "extras_harness.h"
#include "fuzz_target.h"

const fuzz_harness::Target fuzz_harness::fuzz_target = {"ghost", true, fuzz_harness::run_ghost_input};
