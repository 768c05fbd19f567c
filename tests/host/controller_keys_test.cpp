// A controller as the cursor keys and Esc, for any host, and the game port
// readings made from it; the page's gamepads on top of it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/host/present/controller_keys.h"
#include "platform/host/web/web_gamepad.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(GamePort, AxisRange) {
    EXPECT_EQ(game_port_axis(-32768), 0);
    EXPECT_EQ(game_port_axis(0), 128);
    EXPECT_EQ(game_port_axis(32767), 255);
    EXPECT_EQ(game_port_axis(-256), 127);
}

TEST(GamePort, ButtonBitsClearWhilePressed) {
    EXPECT_EQ(game_port_buttons(false, false, false, false), 0xF0);
    EXPECT_EQ(game_port_buttons(true, true, true, true), 0x00);
    EXPECT_EQ(game_port_buttons(true, false, false, false), 0xE0);
    EXPECT_EQ(game_port_buttons(false, false, false, true), 0x70);
}

TEST(Gamepad, AxisScale) {
    EXPECT_EQ(gamepad_axis(0.0), 0);
    EXPECT_EQ(gamepad_axis(1.0), 32767);
    EXPECT_EQ(gamepad_axis(1.5), 32767);
    EXPECT_EQ(gamepad_axis(-1.0), -32768);
    EXPECT_EQ(gamepad_axis(-7.0), -32768);
    EXPECT_EQ(gamepad_axis(0.5), 16384);
    EXPECT_EQ(gamepad_axis(std::nan("")), 0);
}

GamepadState pad(std::uint32_t buttons, std::int16_t x = 0, std::int16_t y = 0) {
    GamepadState s;
    s.connected = true;
    s.buttons = buttons;
    s.axes[0] = x;
    s.axes[1] = y;
    return s;
}

// Polls in a row, and the bytes each one sends.
TEST(Gamepad, DpadStickAndBackAsTheController) {
    struct Poll {
        GamepadState state;
        Bytes bytes;
    };
    const Poll polls[] = {
        {pad(0), {}},
        {pad(1u << 12), {0xE0, 0x48}},   // d-pad up
        {pad(1u << 12), {}},   // still held: nothing
        {pad(0, 0, -20000), {}},   // the stick holds up on
        {pad(0, 0, -9000), {0xE0, 0xC8}},   // inside the dead zone
        {pad(1u << 15, 32767), {0xE0, 0x4D}},   // right, by both
        {pad(0, 32767), {}},
        {pad(1u << 8), {0xE0, 0xCD, 0x01}},   // Back is Esc
        {pad(1u << 0 | 1u << 3), {0x81}},   // A and Y: the game port's only
        {pad(1u << 14 | 1u << 13), {0xE0, 0x50, 0xE0, 0x4B}},
    };
    ControllerKeys keys;
    GamepadState before;
    int n = 0;
    for (const Poll& p : polls) {
        Bytes out;
        gamepad_keys(keys, before, p.state, out);
        EXPECT_EQ(out, p.bytes) << "poll " << n;
        before = p.state;
        ++n;
    }
    Bytes out;
    gamepad_keys(keys, before, GamepadState{}, out);   // unplugged
    EXPECT_EQ(out, Bytes({0xE0, 0xD0, 0xE0, 0xCB}));
    out.clear();
    gamepad_keys(keys, GamepadState{}, GamepadState{}, out);
    EXPECT_TRUE(out.empty());
}

TEST(Gamepad, GamePortReadings) {
    GamepadState s = pad(1u << 1 | 1u << 2, -32768, 32767);
    s.axes[2] = 0;
    s.axes[3] = -256;
    EXPECT_EQ(gamepad_port_buttons(s), 0x90);
    std::uint16_t axes[4];
    gamepad_port_axes(s, axes);
    EXPECT_EQ(axes[0], 0);
    EXPECT_EQ(axes[1], 255);
    EXPECT_EQ(axes[2], 128);
    EXPECT_EQ(axes[3], 127);
    EXPECT_EQ(gamepad_port_buttons(GamepadState{}), 0xF0);
    gamepad_port_axes(GamepadState{}, axes);
    EXPECT_EQ(axes[0] | axes[1] | axes[2] | axes[3], 0);
}

}   // namespace
