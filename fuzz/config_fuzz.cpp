// libFuzzer target: the config file reader on any text. See fuzz/config_harness.h.
#include "config_harness.h"
#include "fuzz_target.h"

const fuzz_harness::Target fuzz_harness::fuzz_target = {"config", false, fuzz_harness::run_config_input};
