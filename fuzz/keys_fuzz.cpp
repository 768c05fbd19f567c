// libFuzzer target: the key script reader on any text. See fuzz/keys_harness.h.
#include "fuzz_target.h"
#include "keys_harness.h"

const fuzz_harness::Target fuzz_harness::fuzz_target = {"keys", false, fuzz_harness::run_keys_input};
