// libFuzzer target: the reader of a server's world table (the menu's,
// extras/server_world_table.h) on any input; the promises checked are in
// fuzz/extras_harness.h.
#include <cstdio>
#include <cstdlib>

#include "extras_harness.h"
#include "workdir.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_harness::enter_work_dir("world-table-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string broken = fuzz_harness::run_world_table_input(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "world_table_fuzz: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
