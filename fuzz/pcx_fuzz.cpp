// libFuzzer target: the PCX loader in all three modes on any file.
// Input: byte 0 picks the mode (see fuzz/harness.h), the rest is the picture.
#include "fuzz_target.h"
#include "harness.h"

const fuzz_harness::Target fuzz_harness::fuzz_target = {
    "pcx", true,
    [](const std::uint8_t* data, std::size_t size) { return fuzz_harness::run_pcx_input(data, size, "picture.pcx"); }};
