// Keyboard bytes as the menu's actions, and W/A/S/D as the cursor keys'
// bytes in a race from the menu.
#include <gtest/gtest.h>

#include "platform/host/menu/menu_keys.h"

namespace {

// Feeds keyboard scan codes byte by byte to MenuKeys::action() and to remap_race_byte(), and
// compares what comes back with tables of expected results. The first test keeps only the action
// of a row's last byte, the second compares the whole output vector.
TEST(MenuKeys, PressesActReleasesDoNot) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        MenuAction last;
    } cases[] = {
        {{0xE0, 0x48}, MenuAction::up}, {{0xE0, 0x50}, MenuAction::down},   {{0x48}, MenuAction::up},
        {{0x11}, MenuAction::up},       {{0x1E}, MenuAction::left},         {{0x20}, MenuAction::right},
        {{0x1C}, MenuAction::select},   {{0xE0, 0x1C}, MenuAction::select}, {{0x39}, MenuAction::select},
        {{0x01}, MenuAction::back},     {{0x0E}, MenuAction::back},         {{0xE0, 0xC8}, MenuAction::none},
        {{0x9C}, MenuAction::none},     {{0x2C}, MenuAction::none},         {{0xE0}, MenuAction::none},
    };
    for (const Case& c : cases) {
        // A new MenuKeys for each row, so that the row ending on a lone E0 prefix cannot colour
        // the row after it.
        MenuKeys keys;
        MenuAction got = MenuAction::none;
        for (std::uint8_t b : c.bytes) got = keys.action(b);
        EXPECT_EQ(got, c.last) << "last byte " << int(c.bytes.back());
    }
}

TEST(RemapRaceByte, LettersBecomeTheCursorKeysAndNothingElseChanges) {
    struct Case {
        std::uint8_t in;
        std::vector<std::uint8_t> out;
    } cases[] = {
        {0x11, {0xE0, 0x48}}, {0x91, {0xE0, 0xC8}}, {0x1F, {0xE0, 0x50}}, {0x9F, {0xE0, 0xD0}},
        {0x1E, {0xE0, 0x4B}}, {0x9E, {0xE0, 0xCB}}, {0x20, {0xE0, 0x4D}}, {0xA0, {0xE0, 0xCD}},
        {0x48, {0x48}},       {0x01, {0x01}},       {0x10, {0x10}},       {0xE0, {0xE0}},
    };
    // A break code is its make code plus 0x80, and the remap keeps that: 11 gives E0 48, and 91
    // gives E0 C8. A lone E0 passes through unchanged.
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out;
        remap_race_byte(c.in, out);
        EXPECT_EQ(out, c.out) << "byte " << int(c.in);
    }
}

}   // namespace
