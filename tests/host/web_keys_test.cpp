// The page's keys by KeyboardEvent.code: the bytes the PC keyboard sends
// for that key, as the window sends them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/web/web_keys.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(const char* code, bool down) {
    WebKeyBytes k = web_key_bytes(code, down);
    return Bytes(k.bytes, k.bytes + k.count);
}

TEST(WebKeys, SetOneBytesByPosition) {
    struct Case {
        const char* code;
        Bytes make, brk;
    };
    const Case cases[] = {
        {"Escape", {0x01}, {0x81}},
        {"KeyA", {0x1E}, {0x9E}},   // by position: the same on any layout
        {"Digit1", {0x02}, {0x82}},
        {"Enter", {0x1C}, {0x9C}},
        {"ControlLeft", {0x1D}, {0x9D}},
        {"F12", {0x58}, {0xD8}},
        {"Numpad8", {0x48}, {0xC8}},   // the keypad's up, without E0
        {"IntlBackslash", {0x56}, {0xD6}},
        {"ArrowUp", {0xE0, 0x48}, {0xE0, 0xC8}},
        {"ArrowDown", {0xE0, 0x50}, {0xE0, 0xD0}},
        {"ArrowLeft", {0xE0, 0x4B}, {0xE0, 0xCB}},
        {"ArrowRight", {0xE0, 0x4D}, {0xE0, 0xCD}},
        {"NumpadEnter", {0xE0, 0x1C}, {0xE0, 0x9C}},
        {"AltRight", {0xE0, 0x38}, {0xE0, 0xB8}},
        {"Delete", {0xE0, 0x53}, {0xE0, 0xD3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bytes_of(c.code, true), c.make) << c.code;
        EXPECT_EQ(bytes_of(c.code, false), c.brk) << c.code;
    }
}

TEST(WebKeys, KeysTheKeyboardDoesNotHaveSendNothing) {
    for (const char* code : {"", "MetaLeft", "PrintScreen", "Pause", "arrowup", "KeyA ", "F13"}) {
        EXPECT_TRUE(bytes_of(code, true).empty()) << code;
        EXPECT_TRUE(bytes_of(code, false).empty()) << code;
    }
}

}   // namespace
