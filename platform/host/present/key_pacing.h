// Keeps a quick tap visible to the game. The window collects key events in
// batches, between frames; a press and its release in one batch would reach
// the keyboard handler back to back, and the frame would never see the key
// down. So a key's break waits until a frame has been shown since its make
// (or a quarter of a second has passed, for screens that show no frames);
// the bytes behind it wait with it, so the order is kept.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class KeyPacing {
public:
    // Keyboard bytes as the keyboard sends them: makes and breaks, each
    // with its E0 prefix where it has one.
    void push(const std::uint8_t* bytes, std::size_t count);

    // Appends the bytes that may reach the keyboard now.
    void release(unsigned long long frames_shown, std::uint64_t now_ms, std::vector<std::uint8_t>& out);

    bool empty() const { return pending_.empty(); }

    static constexpr std::uint64_t longest_hold_ms = 250;

private:
    struct Key {
        std::uint8_t prefix;   // 0 or E0h
        std::uint8_t code;
    };
    struct Down {
        bool down = false;
        unsigned long long frame = 0;
        std::uint64_t ms = 0;
    };
    std::deque<Key> pending_;
    Down down_[2][128];   // by prefix (none, E0) and make code
};
