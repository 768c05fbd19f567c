#include "server/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

void limit(int resource, rlim_t value) {
    struct rlimit r {
        value, value
    };
    setrlimit(resource, &r);
}

}   // namespace

ChildResult run_child(const std::vector<std::string>& argv, const std::string& cwd, const std::vector<std::string>& env,
                      const ChildLimits& limits) {
    ChildResult result;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]), close(out[1]);
        return result;
    }
    // Everything the child needs is made before it starts: it may only make
    // system calls until it runs the game.
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    // vfork: the server's many threads' mappings are not copied for a child
    // that only sets its limits and runs the game (what posix_spawn does,
    // with the limits it cannot set).
    sigset_t none;
    sigemptyset(&none);
    pid_t pid = vfork();
    if (pid < 0) {
        close(out[0]), close(out[1]), close(err[0]), close(err[1]);
        return result;
    }
    if (pid == 0) {
        setpgid(0, 0);
        sigprocmask(SIG_SETMASK, &none, nullptr);   // the server's threads block the stop signals
        int null = open("/dev/null", O_RDONLY);
        if (null < 0 || dup2(null, 0) < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0) _exit(126);
        if (chdir(cwd.c_str()) != 0) _exit(126);
        limit(RLIMIT_CPU, static_cast<rlim_t>(limits.cpu_seconds));
        if (limits.address_space > 0) limit(RLIMIT_AS, static_cast<rlim_t>(limits.address_space));
        limit(RLIMIT_FSIZE, static_cast<rlim_t>(limits.file_size));
        limit(RLIMIT_NOFILE, static_cast<rlim_t>(limits.open_files));
        limit(RLIMIT_CORE, 0);
        // Descriptors the server had open without O_CLOEXEC (none should be) stay closed.
        for (int fd = 3; fd < 1024; ++fd) close(fd);
        signal(SIGPIPE, SIG_DFL);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    result.started = true;
    close(out[1]), close(err[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.timeout_ms);
    struct pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_pipes = 2;
    char buffer[8192];
    while (open_pipes > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timed_out = true;
            break;
        }
        int ready = poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_pipes;
            } else if (sinks[i]->size() < limits.output_limit) {
                sinks[i]->append(
                    buffer, std::min<std::size_t>(static_cast<std::size_t>(n), limits.output_limit - sinks[i]->size()));
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);
    // A child that closed its outputs is waited for until the deadline too.
    int status = 0;
    while (!result.timed_out) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) break;
        if (std::chrono::steady_clock::now() >= deadline) result.timed_out = true;
        else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (result.timed_out) {
        kill(-pid, SIGKILL), kill(pid, SIGKILL);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}
