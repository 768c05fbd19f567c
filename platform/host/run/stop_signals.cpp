#include "platform/host/run/stop_signals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t caught = 0;

const int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};

// The first signal is only noted. A second ends the process: the same one
// by SA_RESETHAND, another by its default action here (both safe in a
// handler), whatever the game is doing.
extern "C" void note_signal(int signal_number) {
    if (caught == 0) {
        caught = signal_number;
        return;
    }
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

}   // namespace

void stop_signals_install() {
    caught = 0;
    // A pipe whose reader left (--trace /dev/stdout | head) is a write that
    // fails, said and survived like a full disk (standard_output.h).
    std::signal(SIGPIPE, SIG_IGN);
    for (int s : stop_signals) {
        struct sigaction old;
        if (sigaction(s, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = note_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        sigaction(s, &action, nullptr);
    }
}

int stop_signal_caught() { return caught; }

void stop_signals_default() {
    for (int s : stop_signals) {
        struct sigaction old;
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == note_signal) std::signal(s, SIG_DFL);
    }
}
