// Runs a program in a child process held to limits: CPU seconds, address
// space, the size of a file it writes, open files, a wall-clock timeout
// after which it is killed; its standard input is /dev/null, its outputs
// are kept up to a bound, and it sees only the environment given.
#pragma once
#include <string>
#include <vector>

struct ChildLimits {
    int cpu_seconds = 20;
    long long address_space = 1024LL << 20;   // 0: none (a sanitizer's build reserves terabytes)
    long long file_size = 64LL << 20;
    int open_files = 64;
    int timeout_ms = 30000;
    std::size_t output_limit = 64 * 1024;   // of standard output and of standard error, each
};

struct ChildResult {
    bool started = false;
    bool timed_out = false;
    int exit_status = -1;   // when it exited
    int signal = 0;   // when a signal ended it
    std::string out, err;
};

ChildResult run_child(const std::vector<std::string>& argv, const std::string& cwd, const std::vector<std::string>& env,
                      const ChildLimits& limits);
