// The host without a window, for scripts, tests and benchmarks: a virtual
// clock that steps one tick each time the game waits for one, keyboard
// bytes from a key script, and Esc before frame N when --frames N is given.
#pragma once
#include <chrono>
#include <cstddef>
#include <vector>

#include "platform/pc/host.h"
#include "platform/host/key_script.h"

class HeadlessHost : public Host {
public:
    // timedemo: measure the time of each frame and print a summary at the end.
    HeadlessHost(std::vector<KeyEvent> keys, unsigned long long frames, bool timedemo);

    void service() override;
    std::uint16_t tick_now() override { return tick_; }
    void wait_tick() override { ++tick_; }
    void timer_divisor_changed(std::uint32_t) override {}
    void show(const Screen& screen, bool frame) override;
    int finish(int status, const Screen& screen) override;

private:
    std::vector<KeyEvent> keys_;
    std::size_t next_key_ = 0;
    unsigned long long frames_;
    bool esc_sent_ = false;
    std::uint16_t tick_ = 0;

    bool timedemo_;
    bool timing_ = false;
    using Clock = std::chrono::steady_clock;
    Clock::time_point started_, last_frame_;
    unsigned long long frames_timed_ = 0;
    double worst_ = 0.0;
};
