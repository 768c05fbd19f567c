// libFuzzer target: the key script reader on any text. See fuzz/keys_harness.h.
#include <cstdio>
#include <cstdlib>

#include "keys_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string broken = fuzz_harness::run_keys_input(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "keys_fuzz: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
