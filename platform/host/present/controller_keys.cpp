/*
 * Merges the d-pad and the stick into one held state for each direction and appends keyboard bytes
 * to the caller's vector when that state changes. The setters record what their own source holds,
 * then update compares the merged state with what was last sent. Back keeps its own state and
 * bypasses the merge.
 */
#include "platform/host/present/controller_keys.h"

namespace {
// Indexed by Direction, so the order must match the enum.
constexpr std::uint8_t direction_make[] = {0x48, 0x50, 0x4B, 0x4D};   // up, down, left, right
constexpr std::uint8_t esc_make = 0x01;
}   // namespace

void ControllerKeys::pad(Direction direction, bool pressed, std::vector<std::uint8_t>& bytes) {
    pad_[direction] = pressed;
    update(bytes);
}

void ControllerKeys::stick_x(int value, std::vector<std::uint8_t>& bytes) {
    // Both sides are set before the one update, so a swing from left to right sends E0 CB, then E0
    // 4D.
    stick_[left] = value <= -dead_zone;
    stick_[right] = value >= dead_zone;
    update(bytes);
}

void ControllerKeys::stick_y(int value, std::vector<std::uint8_t>& bytes) {
    stick_[up] = value <= -dead_zone;
    stick_[down] = value >= dead_zone;
    update(bytes);
}

void ControllerKeys::hold(const bool pad[directions], int x, int y, std::vector<std::uint8_t>& bytes) {
    for (int d = 0; d < directions; ++d) pad_[d] = pad[d];
    stick_[left] = x <= -dead_zone;
    stick_[right] = x >= dead_zone;
    stick_[up] = y <= -dead_zone;
    stick_[down] = y >= dead_zone;
    update(bytes);
}

void ControllerKeys::back(bool pressed, std::vector<std::uint8_t>& bytes) {
    if (pressed == back_) return;
    back_ = pressed;
    bytes.push_back(pressed ? esc_make : static_cast<std::uint8_t>(esc_make | 0x80));
}

void ControllerKeys::release_all(std::vector<std::uint8_t>& bytes) {
    for (int d = 0; d < directions; ++d) pad_[d] = stick_[d] = false;
    update(bytes);
    back(false, bytes);
}

void ControllerKeys::update(std::vector<std::uint8_t>& bytes) {
    for (int d = 0; d < directions; ++d) {
        // Letting go of the stick while the d-pad still holds the direction sends nothing.
        bool now = pad_[d] || stick_[d];
        if (now == held_[d]) continue;
        held_[d] = now;
        bytes.push_back(0xE0);
        bytes.push_back(now ? direction_make[d] : static_cast<std::uint8_t>(direction_make[d] | 0x80));
    }
}

std::uint16_t game_port_axis(std::int16_t value) {
    // Moves the range to 0..65535 and keeps the high byte: -32768 gives 0, 0 gives 128, 32767
    // gives 255.
    return static_cast<std::uint16_t>((static_cast<int>(value) + 32768) >> 8);
}

std::uint8_t game_port_buttons(bool b1, bool b2, bool b3, bool b4) {
    // Starts with all four released; buttons 1 and 3 pressed give 0xA0.
    std::uint8_t status = 0xF0;
    if (b1) status &= ~0x10;
    if (b2) status &= ~0x20;
    if (b3) status &= ~0x40;
    if (b4) status &= ~0x80;
    return status;
}
