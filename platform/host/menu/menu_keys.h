// Keyboard bytes (scan code set 1, as every host and a key script send
// them) read as the front door's actions, and the keys it adds in a race
// started from the menu: W, A, S and D as the cursor keys. The remapping is
// the host's, before the game: the game receives, and a demo records, the
// cursor keys' own bytes, so a race driven with W replays as one driven
// with the up arrow. Without --menu nothing is remapped.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/host/menu/menu_model.h"

class MenuKeys {
public:
    // The action a byte's press means (none for a release or another key).
    MenuAction action(std::uint8_t byte);

private:
    bool grey_ = false;   // the byte before was E0
};

// The byte a race started from the menu hands the game for one it received,
// appended to out: W/A/S/D's make and break codes become E0 and the cursor
// key's; every other byte is itself.
void remap_race_byte(std::uint8_t byte, std::vector<std::uint8_t>& out);

// Set-1 make codes the front door reads.
constexpr std::uint8_t scan_esc = 0x01, scan_p = 0x19, scan_enter = 0x1C, scan_space = 0x39, scan_backspace = 0x0E;
