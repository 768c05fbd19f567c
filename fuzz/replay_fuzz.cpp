// libFuzzer target: the messages between hoverpad-server and its replay
// workers (server/replay_worker.h), read on any input; the promises checked
// are in fuzz/server_harness.h.
#include <cstdio>
#include <cstdlib>

#include "server_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string broken = fuzz_harness::run_replay_input(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "replay_fuzz: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
