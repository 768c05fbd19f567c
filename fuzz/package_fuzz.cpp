// libFuzzer target: the track package reader on any bytes. See fuzz/package_harness.h.
#include "fuzz_target.h"
#include "package_harness.h"

const fuzz_harness::Target fuzz_harness::fuzz_target = {"package", false, fuzz_harness::run_package_input};
