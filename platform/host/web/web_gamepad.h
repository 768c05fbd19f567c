// A gamepad of the page's Gamepad API, in its standard mapping, as the
// window's game controller: the d-pad (buttons 12 to 15) and the left stick
// (axes 0 and 1) are the cursor keys, Back (button 8) is Esc, and A, B, X, Y
// (buttons 0 to 3) and both sticks are the game port.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/host/present/controller_keys.h"

struct GamepadState {
    bool connected = false;
    std::uint32_t buttons = 0;   // bit N: button N pressed
    std::int16_t axes[4] = {};   // left x, left y, right x, right y; down and right positive
};

// An axis of the Gamepad API (-1 to 1) as a controller's (-32768 to 32767).
std::int16_t gamepad_axis(double value);

// The keyboard bytes for the gamepad's change from before to now; a gamepad
// that went away lets go of everything it held.
void gamepad_keys(ControllerKeys& keys, const GamepadState& before, const GamepadState& now,
                  std::vector<std::uint8_t>& bytes);

// The game port's readings: buttons A, B, X, Y; stick A the left, B the right.
std::uint8_t gamepad_port_buttons(const GamepadState& pad);
void gamepad_port_axes(const GamepadState& pad, std::uint16_t out[4]);
