// libFuzzer target: what hoverpad-server reads of a request (the lap's JSON,
// a static file's path) on any input; the promises checked are in
// fuzz/server_harness.h. The site is a small folder made here, with a link
// out of it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "server_harness.h"
#include "workdir.h"

namespace {
std::string site;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_harness::enter_work_dir("request-fuzz");
    namespace fs = std::filesystem;
    fs::create_directories("site/sub");
    std::ofstream("site/index.html") << "page\n";
    std::ofstream("site/sub/a.js") << "a\n";
    std::ofstream("outside") << "no\n";
    std::error_code ignored;
    fs::create_symlink(fs::absolute("outside"), "site/out", ignored);
    site = fs::canonical("site").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string broken = fuzz_harness::run_request_input(data, size, site);
    if (!broken.empty()) {
        std::fprintf(stderr, "request_fuzz: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
