#include "platform/host/files/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/pc/host.h"

namespace {
bool said = false;
int first_error = 0;   // what a write through write_standard_output was told
}

void write_standard_output(const std::string& text) {
    errno = 0;
    if ((std::fputs(text.c_str(), stdout) == EOF || std::ferror(stdout)) && first_error == 0) first_error = errno;
}

void standard_output_failure_said() { said = true; }

int finish_standard_output(int status) {
    errno = 0;
    bool flushed = std::fflush(stdout) == 0;
    int e = errno;
    if (flushed && !std::ferror(stdout)) return status;
    // A failure earlier in the run: this flush found nothing left to send.
    if (flushed || e == 0) e = first_error ? first_error : console_write_error();
    if (!said)
        std::fprintf(stderr, "hoverpad: standard output: %s\n",
                     e ? std::strerror(e) : "a write failed, and what it held is lost");
    said = true;
    return status == 0 ? 1 : status;
}
