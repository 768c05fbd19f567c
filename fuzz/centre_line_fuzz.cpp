// libFuzzer target: the centre line reader of hoverpad-track-from and the
// track it makes; the promises are in fuzz/centre_line_harness.h.
#include "centre_line_harness.h"
#include "fuzz_target.h"

const fuzz_harness::Target fuzz_harness::fuzz_target = {"centre_line", true, fuzz_harness::run_centre_line_input};
