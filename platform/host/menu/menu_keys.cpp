#include "platform/host/menu/menu_keys.h"

namespace {

// W, S, A, D and the cursor key each stands for.
constexpr std::uint8_t letters[4][2] = {{0x11, 0x48}, {0x1F, 0x50}, {0x1E, 0x4B}, {0x20, 0x4D}};

}   // namespace

MenuAction MenuKeys::action(std::uint8_t byte) {
    const bool grey = grey_;
    grey_ = byte == 0xE0;
    if (byte == 0xE0 || (byte & 0x80)) return MenuAction::none;
    switch (byte) {
    case 0x48:
    case 0x11: return MenuAction::up;   // up (the grey key or the keypad's 8), W
    case 0x50:
    case 0x1F: return MenuAction::down;   // down, S
    case 0x4B:
    case 0x1E: return MenuAction::left;   // left, A
    case 0x4D:
    case 0x20: return MenuAction::right;   // right, D
    case scan_enter:
    case scan_space: return MenuAction::select;
    case scan_esc:
    case scan_backspace: return grey ? MenuAction::none : MenuAction::back;
    default: return MenuAction::none;
    }
}

void remap_race_byte(std::uint8_t byte, std::vector<std::uint8_t>& out) {
    const std::uint8_t make = byte & 0x7F, brk = byte & 0x80;
    for (const auto& l : letters)
        if (make == l[0]) {
            out.push_back(0xE0);
            out.push_back(static_cast<std::uint8_t>(l[1] | brk));
            return;
        }
    out.push_back(byte);
}
