// The window's keyboard: SDL scancodes to set-1 bytes, and the hotkeys the
// game must never see.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/sdl/sdl_keys.h"

namespace {

// Feeds hand-made SDL keyboard events to SdlKeyboard::translate and checks the bytes and the
// hotkey that come back. The key helper fills in an event directly, so no window or event queue
// takes part, and bytes_of turns the counted result into a vector that gtest can compare and
// print. The tests on repeats, releases and hotkeys send several events to one keyboard in order,
// because what a later event gives depends on how the first press was taken.
SDL_KeyboardEvent key(SDL_Scancode scancode, bool down, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_KeyboardEvent e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.repeat = repeat ? 1 : 0;
    e.keysym.scancode = scancode;
    e.keysym.mod = mod;
    return e;
}

// Only the first count entries are taken, so a key that sends nothing gives an empty vector.
std::vector<std::uint8_t> bytes_of(const KeyBytes& k) { return std::vector<std::uint8_t>(k.bytes, k.bytes + k.count); }

struct KeyCase {
    const char* name;
    SDL_Scancode scancode;
    std::vector<std::uint8_t> make;   // the break is the same with the code | 80h
};

// Cursor up and keypad 8 share the code 48h and differ only by the E0h before it. A prefix must
// stay first in its row, since the test makes the break from the last byte.
const KeyCase key_cases[] = {
    {"Esc", SDL_SCANCODE_ESCAPE, {0x01}},
    {"cursor up", SDL_SCANCODE_UP, {0xE0, 0x48}},
    {"cursor left", SDL_SCANCODE_LEFT, {0xE0, 0x4B}},
    {"cursor right", SDL_SCANCODE_RIGHT, {0xE0, 0x4D}},
    {"cursor down", SDL_SCANCODE_DOWN, {0xE0, 0x50}},
    {"keypad 8 (no prefix)", SDL_SCANCODE_KP_8, {0x48}},
    {"A", SDL_SCANCODE_A, {0x1E}},
    {"Q", SDL_SCANCODE_Q, {0x10}},
    {"Z", SDL_SCANCODE_Z, {0x2C}},
    {"M", SDL_SCANCODE_M, {0x32}},
    {"1", SDL_SCANCODE_1, {0x02}},
    {"0", SDL_SCANCODE_0, {0x0B}},
    {"Enter", SDL_SCANCODE_RETURN, {0x1C}},
    {"Space", SDL_SCANCODE_SPACE, {0x39}},
    {"Backspace", SDL_SCANCODE_BACKSPACE, {0x0E}},
    {"Tab", SDL_SCANCODE_TAB, {0x0F}},
    {"left Shift", SDL_SCANCODE_LSHIFT, {0x2A}},
    {"right Shift", SDL_SCANCODE_RSHIFT, {0x36}},
    {"left Ctrl", SDL_SCANCODE_LCTRL, {0x1D}},
    {"right Ctrl", SDL_SCANCODE_RCTRL, {0xE0, 0x1D}},
    {"left Alt", SDL_SCANCODE_LALT, {0x38}},
    {"right Alt", SDL_SCANCODE_RALT, {0xE0, 0x38}},
    {"F1", SDL_SCANCODE_F1, {0x3B}},
    {"F10", SDL_SCANCODE_F10, {0x44}},
    {"F11", SDL_SCANCODE_F11, {0x57}},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, {0xE0, 0x1C}},
    {"keypad /", SDL_SCANCODE_KP_DIVIDE, {0xE0, 0x35}},
    {"grey Home", SDL_SCANCODE_HOME, {0xE0, 0x47}},
    {"grey Delete", SDL_SCANCODE_DELETE, {0xE0, 0x53}},
    {"grey Page Down", SDL_SCANCODE_PAGEDOWN, {0xE0, 0x51}},
};

TEST(SdlKeys, MakeThenBreakForEveryKeyInTheTable) {
    for (const KeyCase& c : key_cases) {
        // A new keyboard for each row, so that no key held in one row can affect the next.
        SdlKeyboard keyboard;
        KeyBytes down = keyboard.translate(key(c.scancode, true));
        EXPECT_EQ(bytes_of(down), c.make) << c.name;
        EXPECT_EQ(down.hotkey, WindowHotkey::none) << c.name;

        std::vector<std::uint8_t> brk = c.make;
        // The last byte is the code with or without a prefix: 01h becomes 81h, and E0h 1Dh becomes
        // E0h 9Dh.
        brk.back() |= 0x80;
        EXPECT_EQ(bytes_of(keyboard.translate(key(c.scancode, false))), brk) << c.name;
    }
}

TEST(SdlKeys, PositionNotCharacter) {
    // Only the scancode counts: the same position with Shift held is the same key.
    SdlKeyboard keyboard;
    // The event's keysym.sym stays zero, so a translation that went by the character could not
    // find the A here.
    EXPECT_EQ(bytes_of(keyboard.translate(key(SDL_SCANCODE_A, true, KMOD_LSHIFT))), std::vector<std::uint8_t>({0x1E}));
}

TEST(SdlKeys, RepeatSendsTheMakeAgain) {
    SdlKeyboard keyboard;
    const std::vector<std::uint8_t> up_make = {0xE0, 0x48};
    EXPECT_EQ(bytes_of(keyboard.translate(key(SDL_SCANCODE_UP, true))), up_make);
    // A repeat is another key-down with its flag set. The whole make comes again, prefix included,
    // with no break between.
    EXPECT_EQ(bytes_of(keyboard.translate(key(SDL_SCANCODE_UP, true, KMOD_NONE, true))), up_make);
    EXPECT_EQ(bytes_of(keyboard.translate(key(SDL_SCANCODE_UP, true, KMOD_NONE, true))), up_make);
    EXPECT_EQ(bytes_of(keyboard.translate(key(SDL_SCANCODE_UP, false))), std::vector<std::uint8_t>({0xE0, 0xC8}));
}

TEST(SdlKeys, KeysOutsideTheTableSendNothing) {
    SdlKeyboard keyboard;
    for (SDL_Scancode sc : {SDL_SCANCODE_F13, SDL_SCANCODE_LGUI, SDL_SCANCODE_UNKNOWN}) {
        EXPECT_EQ(keyboard.translate(key(sc, true)).count, 0) << sc;
        // A release must be silent too, or the game would get a break for a make it never had.
        EXPECT_EQ(keyboard.translate(key(sc, false)).count, 0) << sc;
    }
}

TEST(SdlKeys, F12IsTheScreenshotAndNeverAKey) {
    SdlKeyboard keyboard;
    KeyBytes down = keyboard.translate(key(SDL_SCANCODE_F12, true));
    EXPECT_EQ(down.hotkey, WindowHotkey::screenshot);
    EXPECT_EQ(down.count, 0);
    // Held down it takes no more pictures.
    KeyBytes held = keyboard.translate(key(SDL_SCANCODE_F12, true, KMOD_NONE, true));
    EXPECT_EQ(held.hotkey, WindowHotkey::none);
    EXPECT_EQ(held.count, 0);
    KeyBytes up = keyboard.translate(key(SDL_SCANCODE_F12, false));
    EXPECT_EQ(up.hotkey, WindowHotkey::none);
    EXPECT_EQ(up.count, 0);
}

TEST(SdlKeys, AltEnterIsFullscreenAndNeverAKey) {
    for (SDL_Scancode enter : {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}) {
        // Either Alt is enough by itself, with either Enter: four combinations, each on a new
        // keyboard.
        for (Uint16 alt : {KMOD_LALT, KMOD_RALT}) {
            SdlKeyboard keyboard;
            KeyBytes down = keyboard.translate(key(enter, true, alt));
            EXPECT_EQ(down.hotkey, WindowHotkey::toggle_fullscreen);
            EXPECT_EQ(down.count, 0);
            // Alt let go first: Enter's release still belongs to the hotkey.
            KeyBytes up = keyboard.translate(key(enter, false, KMOD_NONE));
            // Going by the modifiers of the release alone would send 9Ch (after E0h for the
            // keypad) here, a break without its make.
            EXPECT_EQ(up.count, 0);
            EXPECT_EQ(up.hotkey, WindowHotkey::none);
        }
    }
}

TEST(SdlKeys, EnterHeldBeforeAltStaysEnter) {
    SdlKeyboard keyboard;
    EXPECT_EQ(bytes_of(keyboard.translate(key(SDL_SCANCODE_RETURN, true))), std::vector<std::uint8_t>({0x1C}));
    // The first press settles what Enter is until it is let go, so Alt arriving later does not
    // turn a repeat into the hotkey.
    KeyBytes repeat = keyboard.translate(key(SDL_SCANCODE_RETURN, true, KMOD_LALT, true));
    EXPECT_EQ(repeat.hotkey, WindowHotkey::none);
    EXPECT_EQ(bytes_of(repeat), std::vector<std::uint8_t>({0x1C}));
    // Alt is still down, yet the break must go out: the game has had 1Ch and would otherwise think
    // Enter held.
    EXPECT_EQ(bytes_of(keyboard.translate(key(SDL_SCANCODE_RETURN, false, KMOD_LALT))),
              std::vector<std::uint8_t>({0x9C}));
}

}   // namespace
