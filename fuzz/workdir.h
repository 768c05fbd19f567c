// A directory of this fuzzing process's own under /tmp, made current for the
// whole run and removed again at a normal exit, so parallel runs (and two
// targets at once) never share a file.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz_harness {

inline std::string& work_dir() {
    static std::string dir;
    return dir;
}

inline void enter_work_dir(const char* target) {
    std::string pattern = std::string("/tmp/hoverpad-") + target + "-" + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
        std::perror("cannot make a working directory under /tmp");
        std::abort();
    }
    work_dir() = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(work_dir(), ignored);
    });
}

}   // namespace fuzz_harness
