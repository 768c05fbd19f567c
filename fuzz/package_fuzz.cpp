// libFuzzer target: the track package reader on any bytes. See fuzz/package_harness.h.
#include <cstdio>
#include <cstdlib>

#include "package_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string broken = fuzz_harness::run_package_input(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "package_fuzz: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
