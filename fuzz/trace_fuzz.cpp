// libFuzzer target: the trace reader of the extras on any input; the layout
// and the promises checked are in fuzz/extras_harness.h.
#include <cstdio>
#include <cstdlib>

#include "extras_harness.h"
#include "workdir.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_harness::enter_work_dir("trace-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string broken = fuzz_harness::run_trace_input(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "trace_fuzz: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
