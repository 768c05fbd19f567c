// libFuzzer's entry points, the same for every target (fuzz/fuzz_target.h).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_target.h"
#include "workdir.h"

// Sets the process up once, then passes each input to the linked target's run and turns a
// non-empty answer into a crash.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const fuzz_harness::Target& t = fuzz_harness::fuzz_target;
    if (t.own_folder) {
        std::string folder = t.name;
        for (char& c : folder)
            if (c == '_') c = '-';
        fuzz_harness::enter_work_dir((folder + "-fuzz").c_str());
    }
    // Comes after the folder is entered, so relative paths, such as the request target's site,
    // land inside it.
    if (t.prepare) t.prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string broken = fuzz_harness::fuzz_target.run(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "%s_fuzz: %s\n", fuzz_harness::fuzz_target.name, broken.c_str());
        // Aborting makes libFuzzer keep the input as a finding; returning would let fuzzing go on.
        std::abort();
    }
    return 0;
}
