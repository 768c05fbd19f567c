// libFuzzer target: the start-up loading (track, texture pictures, sprite
// sheet) on any track text and up to two pictures, then the release of every
// block; and every word of the text read by the loader's number readers as
// strtod and strtol read it. Input layout: see fuzz/harness.h.
#include <cstdio>
#include <cstdlib>

#include "harness.h"
#include "workdir.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_harness::enter_work_dir("track-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string broken = fuzz_harness::run_track_input(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "track_fuzz: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
