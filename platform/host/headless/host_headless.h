// The host without a window, for scripts, tests and benchmarks: the bare
// PC's virtual clock, which steps one tick each time the game waits for one
// (the keys come from a ScriptedHost around it); with timedemo, the time of
// each frame, and a summary at the end.
#pragma once
#include <chrono>

#include "platform/pc/host.h"

class HeadlessHost : public BareHost {
public:
    explicit HeadlessHost(bool timedemo) : timedemo_(timedemo) {}

    void service(unsigned long long frames_shown, std::vector<std::uint8_t>& keys) override;
    void show(const Screen& screen, bool frame) override;
    int finish(int status, const Screen& screen) override;

private:
    bool timedemo_;
    bool timing_ = false;
    using Clock = std::chrono::steady_clock;
    Clock::time_point started_, last_frame_;
    unsigned long long frames_timed_ = 0;
    double worst_ = 0.0;
};
