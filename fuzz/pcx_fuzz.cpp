// libFuzzer target: the PCX loader in all three modes on any file.
// Input: byte 0 picks the mode (see fuzz/harness.h), the rest is the picture.
#include <cstdio>
#include <cstdlib>

#include "harness.h"
#include "workdir.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_harness::enter_work_dir("pcx-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string broken = fuzz_harness::run_pcx_input(data, size, "picture.pcx");
    if (!broken.empty()) {
        std::fprintf(stderr, "pcx_fuzz: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
