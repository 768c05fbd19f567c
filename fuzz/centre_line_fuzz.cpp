// libFuzzer target: the centre line reader of hoverpad-track-from and the
// track it makes; the promises are in fuzz/centre_line_harness.h.
#include <cstdio>
#include <cstdlib>

#include "centre_line_harness.h"
#include "workdir.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_harness::enter_work_dir("centre-line-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string broken = fuzz_harness::run_centre_line_input(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "centre_line_fuzz: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
