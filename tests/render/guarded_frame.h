// A frame for drawing tests: double_buffer is moved into the middle of a
// larger block filled with a guard value, so a write outside the frame's
// 64,000 bytes shows, and every pixel starts as `blank`.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "display/video.h"

class GuardedFrame {
public:
    static constexpr std::uint8_t guard_value = 0xA5;
    static constexpr std::size_t guard = 70000;

    explicit GuardedFrame(std::uint8_t blank) : saved_(double_buffer) {
        block_.assign(guard + frame_size + guard, guard_value);
        double_buffer = block_.data() + guard;
        std::fill(double_buffer, double_buffer + frame_size, blank);
    }
    ~GuardedFrame() {
        auto untouched = [](std::uint8_t b) { return b == guard_value; };
        EXPECT_TRUE(std::all_of(block_.begin(), block_.begin() + guard, untouched) &&
                    std::all_of(block_.end() - guard, block_.end(), untouched))
            << "a write outside the frame";
        double_buffer = saved_;
    }
    GuardedFrame(const GuardedFrame&) = delete;
    GuardedFrame& operator=(const GuardedFrame&) = delete;

    std::uint8_t at(int x, int y) const { return double_buffer[y * screen_width + x]; }

private:
    std::uint8_t* saved_;
    std::vector<std::uint8_t> block_;
};
