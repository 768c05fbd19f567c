// --smooth in the window: when to show the next frame and where it lies
// between the last two game frames. The window shows frames at the
// display's rate between the game's own; the game's pace is the tick's, as
// ever. All times are readings of one monotonic counter.
#pragma once
#include <cstdint>

class SmoothPacing {
public:
    // counter_hz: the counter's rate; refresh_hz: the display's (60 when it
    // does not say).
    SmoothPacing(std::uint64_t counter_hz, double refresh_hz);

    // A game frame was shown at now; the game makes one each period (counter
    // readings a tick).
    void game_frame(std::uint64_t now, double period);
    // How far the display is from the game frame before the last one to the
    // last one: 0 when the last was just shown, 1 a period later and after.
    // The newest state shows from the moment it exists, moving there over
    // one game frame.
    double between(std::uint64_t now) const;

    // Counter readings until the next frame is due to be shown (0: now).
    std::uint64_t until_next_present(std::uint64_t now) const;
    void presented(std::uint64_t now);

private:
    double interval_;   // counter readings a display refresh
    std::uint64_t last_game_ = 0;
    double period_ = 1.0;
    bool game_seen_ = false;
    std::uint64_t next_present_ = 0;
};

// Frames a second, counted over about a second at a time: from one frame
// to the first frame a second or more after it, so a steady rate reads
// steady, whenever it is looked at.
class RateCounter {
public:
    explicit RateCounter(std::uint64_t counter_hz) : counter_hz_(counter_hz ? counter_hz : 1) {}
    void count(std::uint64_t now);
    // The rate of the last whole second counted (0 before one has passed,
    // and once two seconds pass without a frame).
    double rate(std::uint64_t now) const;

private:
    std::uint64_t counter_hz_;
    std::uint64_t start_ = 0, last_ = 0;
    bool started_ = false;
    unsigned long long events_ = 0;
    double rate_ = 0.0;
};
