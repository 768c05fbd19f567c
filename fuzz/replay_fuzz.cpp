// libFuzzer target: the messages between hoverpad-server and its replay
// workers (server/replay_worker.h), read on any input; the promises checked
// are in fuzz/server_harness.h.
#include "fuzz_target.h"
#include "server_harness.h"

const fuzz_harness::Target fuzz_harness::fuzz_target = {"replay", false, fuzz_harness::run_replay_input};
