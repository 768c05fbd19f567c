// Standard output lost: said with the reason its first failed write gave,
// though the final flush finds nothing to send and errno says something
// else by then (a window's library sets it), and said once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include "platform/host/files/standard_output.h"
#include "platform/pc/host.h"
#include "platform/pc/pc.h"
#include "support/child_process.h"

namespace {

// In a child whose standard output is a pipe nobody reads, standard error
// a pipe the test reads: what finish_standard_output said, and its status.
struct Said {
    int status;
    std::string text;
};

Said finish_after(bool already_said) {
    int err[2];
    if (pipe(err) != 0) return {-1, ""};
    int status = child_process::run(
        [&] {
            int out[2];
            if (pipe(out) != 0) return false;
            close(out[0]);
            std::signal(SIGPIPE, SIG_IGN);
            return dup2(out[1], STDOUT_FILENO) >= 0 && dup2(err[1], STDERR_FILENO) >= 0;
        },
        [&] {
            pc_printf("Loading textures ");
            errno = EAGAIN;
            if (already_said) standard_output_failure_said();
            return finish_standard_output(0);
        });
    close(err[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(err[0]);
    return {status, text};
}

TEST(StandardOutput, ALostWriteIsSaidWithItsOwnReasonOnce) {
    Said said = finish_after(false);
    if (said.status < 0) GTEST_SKIP() << "cannot make the child";
    EXPECT_EQ(said.status, 1);
    EXPECT_EQ(said.text, "hoverpad: standard output: Broken pipe\n");
    said = finish_after(true);   // an output on the same pipe said it
    EXPECT_EQ(said.status, 1);
    EXPECT_EQ(said.text, "");
}

}   // namespace
