// libFuzzer target: the reader of a server's world table (the menu's,
// extras/server_world_table.h) on any input; the promises checked are in
// fuzz/extras_harness.h.
#include "extras_harness.h"
#include "fuzz_target.h"

const fuzz_harness::Target fuzz_harness::fuzz_target = {"world_table", true, fuzz_harness::run_world_table_input};
