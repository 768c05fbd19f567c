// An SDL game controller as the cursor keys and Esc, on synthetic SDL events.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/sdl/sdl_devices.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds SDL controller events by hand, feeds them to ControllerKeys and compares the PC scan
// codes that come out, so no controller is needed. A press sends a make code and a release the
// same code with 0x80 added, and cursor keys have 0xE0 in front. ControllerKeys remembers what is
// held from one event to the next, so the order of events within a test matters.
SDL_Event button(Uint8 which_button, bool pressed) {
    SDL_Event e{};
    e.type = pressed ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = which_button;
    e.cbutton.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event axis(Uint8 which_axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = which_axis;
    e.caxis.value = value;
    return e;
}

// The bytes of this one event alone, as out starts empty; what is held stays in keys.
Bytes feed(ControllerKeys& keys, const SDL_Event& e) {
    Bytes out;
    feed_controller_event(keys, e, out);
    return out;
}

TEST(ControllerKeys, DpadIsTheCursorKeys) {
    struct Case {
        Uint8 button;
        std::uint8_t make;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x48},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x50},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x4B},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x4D},
    };
    for (const Case& c : cases) {
        // A new one for each button, so that nothing is held over from the row before.
        ControllerKeys keys;
        EXPECT_EQ(feed(keys, button(c.button, true)), Bytes({0xE0, c.make}));
        EXPECT_EQ(feed(keys, button(c.button, true)), Bytes());   // no second make
        // For up, 0x48 | 0x80 = 0xC8. The cast is needed because the | gives an int, which a
        // braced list will not narrow to a byte.
        EXPECT_EQ(feed(keys, button(c.button, false)), Bytes({0xE0, std::uint8_t(c.make | 0x80)}));
        EXPECT_EQ(feed(keys, button(c.button, false)), Bytes());
    }
}

TEST(ControllerKeys, LeftStickBeyondTheDeadZone) {
    // The zone's own value already counts as a press, and one less does not, in both directions.
    const Sint16 inside = ControllerKeys::dead_zone - 1, beyond = ControllerKeys::dead_zone;
    ControllerKeys keys;
    EXPECT_EQ(feed(keys, axis(SDL_CONTROLLER_AXIS_LEFTY, -inside)), Bytes());
    EXPECT_EQ(feed(keys, axis(SDL_CONTROLLER_AXIS_LEFTY, -beyond)), Bytes({0xE0, 0x48}));
    // The far end of the range, which has no positive counterpart in 16 bits.
    EXPECT_EQ(feed(keys, axis(SDL_CONTROLLER_AXIS_LEFTY, -32768)), Bytes());   // still up
    EXPECT_EQ(feed(keys, axis(SDL_CONTROLLER_AXIS_LEFTY, -inside)), Bytes({0xE0, 0xC8}));
    EXPECT_EQ(feed(keys, axis(SDL_CONTROLLER_AXIS_LEFTY, 32767)), Bytes({0xE0, 0x50}));
    // Down is still held on the other axis: each axis keeps its own key, and the two are let go
    // one by one at the end.
    EXPECT_EQ(feed(keys, axis(SDL_CONTROLLER_AXIS_LEFTX, -beyond)), Bytes({0xE0, 0x4B}));
    // Straight across in one event: one break, one make.
    EXPECT_EQ(feed(keys, axis(SDL_CONTROLLER_AXIS_LEFTX, 32767)), Bytes({0xE0, 0xCB, 0xE0, 0x4D}));
    EXPECT_EQ(feed(keys, axis(SDL_CONTROLLER_AXIS_LEFTX, 0)), Bytes({0xE0, 0xCD}));
    EXPECT_EQ(feed(keys, axis(SDL_CONTROLLER_AXIS_LEFTY, 0)), Bytes({0xE0, 0xD0}));
}

// The key goes down with the first of the two and comes up only with the last.
TEST(ControllerKeys, DpadAndStickTogetherHoldOneKey) {
    ControllerKeys keys;
    EXPECT_EQ(feed(keys, button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true)), Bytes({0xE0, 0x4B}));
    // Has to lie beyond dead_zone. Inside it the stick would hold nothing, and letting go of the
    // D-pad would send the break at once.
    EXPECT_EQ(feed(keys, axis(SDL_CONTROLLER_AXIS_LEFTX, -20000)), Bytes());
    EXPECT_EQ(feed(keys, button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false)), Bytes());
    EXPECT_EQ(feed(keys, axis(SDL_CONTROLLER_AXIS_LEFTX, 0)), Bytes({0xE0, 0xCB}));
}

// Esc is a plain key, one byte each way without 0xE0: 0x01 down, 0x81 up.
TEST(ControllerKeys, BackIsEsc) {
    ControllerKeys keys;
    EXPECT_EQ(feed(keys, button(SDL_CONTROLLER_BUTTON_BACK, true)), Bytes({0x01}));
    EXPECT_EQ(feed(keys, button(SDL_CONTROLLER_BUTTON_BACK, true)), Bytes());
    EXPECT_EQ(feed(keys, button(SDL_CONTROLLER_BUTTON_BACK, false)), Bytes({0x81}));
}

TEST(ControllerKeys, OtherButtonsAndAxesSendNothing) {
    ControllerKeys keys;
    EXPECT_EQ(feed(keys, button(SDL_CONTROLLER_BUTTON_A, true)), Bytes());
    EXPECT_EQ(feed(keys, button(SDL_CONTROLLER_BUTTON_START, true)), Bytes());
    EXPECT_EQ(feed(keys, axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767)), Bytes());
    EXPECT_EQ(feed(keys, axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767)), Bytes());
    SDL_Event other{};
    // SDL_Event is a union, so the type must be looked at before any button or axis field is read.
    other.type = SDL_KEYDOWN;
    EXPECT_EQ(feed(keys, other), Bytes());
}

TEST(ControllerKeys, ReleaseAllBreaksWhatIsHeld) {
    ControllerKeys keys;
    feed(keys, button(SDL_CONTROLLER_BUTTON_DPAD_UP, true));
    feed(keys, axis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
    feed(keys, button(SDL_CONTROLLER_BUTTON_BACK, true));
    Bytes out;
    keys.release_all(out);
    // One break for each key held, from either source: up (0x48 to 0xC8), right (0x4D to 0xCD) and
    // Esc (0x01 to 0x81). The second call finds nothing held and sends nothing.
    EXPECT_EQ(out, Bytes({0xE0, 0xC8, 0xE0, 0xCD, 0x81}));
    out.clear();
    keys.release_all(out);
    EXPECT_EQ(out, Bytes());
    // The stick starting where it stopped is a fresh press.
    EXPECT_EQ(feed(keys, axis(SDL_CONTROLLER_AXIS_LEFTX, 32767)), Bytes({0xE0, 0x4D}));
}

}   // namespace
