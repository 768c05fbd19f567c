// The BIOS tick from a monotonic counter: timer channel 0 divides its
// 1,193,182 Hz input by the divisor, and each period is one tick. A new
// divisor starts a new period at the moment it is set, as the timer loads
// the count; the ticks before it are kept.
#pragma once
#include <cstdint>

class PitClock {
public:
    // counter_hz: the counter's rate; start: its reading at power-on.
    PitClock(std::uint64_t counter_hz, std::uint64_t start)
        : counter_hz_(counter_hz ? counter_hz : 1), period_start_(start) {}

    static constexpr std::uint64_t input_hz = 1193182;

    // The tick word at counter reading now.
    std::uint16_t tick(std::uint64_t now) const {
        return static_cast<std::uint16_t>(ticks_before_ + ticks_in_period(now));
    }
    // Counter readings from now until the next tick is due (rounded up, never early).
    std::uint64_t until_next_tick(std::uint64_t now) const {
        unsigned __int128 cycles = (static_cast<unsigned __int128>(ticks_in_period(now)) + 1) * divisor_ * counter_hz_;
        std::uint64_t due = period_start_ + static_cast<std::uint64_t>((cycles + input_hz - 1) / input_hz);
        return due > now ? due - now : 0;
    }
    // A new divisor (0 counts as 65,536) from counter reading now on.
    void set_divisor(std::uint32_t divisor, std::uint64_t now) {
        ticks_before_ += ticks_in_period(now);
        period_start_ = now;
        divisor_ = divisor == 0 ? 65536 : divisor;
    }
    std::uint64_t counter_hz() const { return counter_hz_; }

private:
    std::uint64_t ticks_in_period(std::uint64_t now) const {
        unsigned __int128 elapsed = now - period_start_;
        return static_cast<std::uint64_t>(elapsed * input_hz /
                                          (static_cast<unsigned __int128>(counter_hz_) * divisor_));
    }

    std::uint64_t counter_hz_;
    std::uint64_t period_start_;
    std::uint64_t ticks_before_ = 0;
    std::uint32_t divisor_ = 65536;
};
