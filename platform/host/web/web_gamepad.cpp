/*
 * Turns one gamepad reading into keyboard bytes and game port values. The key side goes through
 * the caller's ControllerKeys, which carries what is held between calls; the port side depends on
 * the current reading alone.
 */
#include "platform/host/web/web_gamepad.h"

#include <cmath>

namespace {
constexpr int dpad_up = 12, dpad_down = 13, dpad_left = 14, dpad_right = 15, back_button = 8;

bool pressed(const GamepadState& pad, int button) { return (pad.buttons >> button) & 1u; }
}   // namespace

std::int16_t gamepad_axis(double value) {
    // NaN fails both range tests below and would otherwise reach lround, which has no defined
    // result for it.
    if (std::isnan(value)) return 0;
    if (value <= -1.0) return -32768;
    if (value >= 1.0) return 32767;
    // 0.5 gives 16384 and -0.5 gives -16384; -32768 comes only from the clamp above.
    return static_cast<std::int16_t>(std::lround(value * 32767.0));
}

void gamepad_keys(ControllerKeys& keys, const GamepadState& before, const GamepadState& now,
                  std::vector<std::uint8_t>& bytes) {
    if (!now.connected) {
        // If before was disconnected too, nothing is sent.
        if (before.connected) keys.release_all(bytes);
        return;
    }
    // What is held now; only a change sends anything.
    const bool pad[ControllerKeys::directions] = {pressed(now, dpad_up), pressed(now, dpad_down),
                                                  pressed(now, dpad_left), pressed(now, dpad_right)};
    keys.hold(pad, now.axes[0], now.axes[1], bytes);
    keys.back(pressed(now, back_button), bytes);
}

std::uint8_t gamepad_port_buttons(const GamepadState& pad) {
    if (!pad.connected) return game_port_buttons(false, false, false, false);
    return game_port_buttons(pressed(pad, 0), pressed(pad, 1), pressed(pad, 2), pressed(pad, 3));
}

void gamepad_port_axes(const GamepadState& pad, std::uint16_t out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = pad.connected ? game_port_axis(pad.axes[i]) : 0;
}
