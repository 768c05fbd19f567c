// libFuzzer target: the start-up loading (track, texture pictures, sprite
// sheet) on any track text and up to two pictures, then the release of every
// block; and every word of the text read by the loader's number readers as
// strtod and strtol read it. Input layout: see fuzz/harness.h.
#include "fuzz_target.h"
#include "harness.h"

const fuzz_harness::Target fuzz_harness::fuzz_target = {"track", true, fuzz_harness::run_track_input};
