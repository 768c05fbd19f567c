// Running a test's step in a child process under conditions a test cannot
// set for itself: without root's privilege over other users' files, or on a
// disk that fills after a given number of bytes.
#pragma once
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>

namespace child_process {

// Runs fn in a child and returns its result (0 to 98), or -1 when the child
// could not be made as asked. setup runs in the child first; false means it
// could not be done.
inline int run(const std::function<bool()>& setup, const std::function<int()>& fn) {
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (!setup()) _exit(99);
        int result = fn();
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(result);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 99) return -1;
    return WEXITSTATUS(status);
}

// As a user who holds no privilege over other users' files: as root the
// child becomes "nobody" first, since root reads and writes past any mode.
inline int unprivileged(const std::function<int()>& fn) {
    return run([] { return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0); }, fn);
}

// With no file allowed to grow past `bytes`: a write beyond it fails as on
// a full disk (EFBIG, with SIGXFSZ ignored so it does not end the child).
inline int on_a_full_disk(rlim_t bytes, const std::function<int()>& fn) {
    return run(
        [bytes] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{bytes, bytes};
            return setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        fn);
}

// With a disk of `bytes` (a tmpfs in a mount namespace of the child's own)
// mounted on dir, made current: it fills as a real one does (ENOSPC, for all
// files together). Needs root and mount namespaces; what fn writes there
// is gone when the child ends, so fn checks it itself.
inline int on_a_small_disk(const std::string& dir, unsigned long bytes, const std::function<int()>& fn) {
    return run(
        [&] {
            std::string size = "size=" + std::to_string(bytes);
            return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   mount("tmpfs", dir.c_str(), "tmpfs", 0, size.c_str()) == 0 && chdir(dir.c_str()) == 0;
        },
        fn);
}

}   // namespace child_process
