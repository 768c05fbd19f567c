// Keys by position in a web page: a KeyboardEvent.code ("ArrowUp", "KeyA")
// becomes the bytes a PC keyboard sends in scan code set 1 (make code,
// break code = make | 80h, E0 before the grey keys), the same bytes the
// window sends for the same key. The page keeps its own hotkey (Alt+Enter,
// fullscreen) and never passes it on.
#pragma once
#include <cstdint>
#include <string>

// The set-1 make code of a key, 0 for a code the table does not have;
// grey is set for the keys that send E0 first.
std::uint8_t pc_make_code_of(const std::string& code, bool& grey);

// The bytes of one key event: count 0 for a key the keyboard does not have.
// A repeat (typematic) is a press again, so it sends the make code again.
struct WebKeyBytes {
    std::uint8_t bytes[2] = {};
    int count = 0;
};
WebKeyBytes web_key_bytes(const std::string& code, bool down);
