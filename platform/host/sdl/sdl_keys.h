// Keys by position: an SDL scancode becomes the bytes a PC keyboard sends in
// scan code set 1 (make code, break code = make | 80h, E0 before the grey
// keys). The window's own hotkeys, F12 (screenshot) and Alt+Enter
// (fullscreen), are taken out here, so the game never sees them.
#pragma once
#include <SDL.h>

#include <cstdint>

// The set-1 make code of a key, 0 for a key the table does not have;
// grey is set for the keys that send E0 first.
std::uint8_t pc_make_code(SDL_Scancode scancode, bool& grey);

enum class WindowHotkey { none, screenshot, toggle_fullscreen };

struct KeyBytes {
    WindowHotkey hotkey = WindowHotkey::none;   // the window's, not the game's
    std::uint8_t bytes[2] = {};
    int count = 0;   // 0: nothing for the keyboard
};

// A key event as the keyboard would send it. A repeat (typematic) sends the
// make code again; a hotkey's press and its release send nothing.
class SdlKeyboard {
public:
    KeyBytes translate(const SDL_KeyboardEvent& key);

private:
    enum class State : std::uint8_t { up, game, hotkey };
    State state_[SDL_NUM_SCANCODES] = {};   // a hotkey's release is the window's too
};
