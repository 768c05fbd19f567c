// libFuzzer target: the config file reader on any text. See fuzz/config_harness.h.
#include <cstdio>
#include <cstdlib>

#include "config_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string broken = fuzz_harness::run_config_input(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "config_fuzz: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
