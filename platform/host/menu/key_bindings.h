// Rebinding, for races from the menu: which keys and controller buttons
// accelerate, brake, turn, pause and open the pause menu. A binding only
// ever chooses which physical key sends the bytes the game already reads:
// a key bound to accelerate sends the up arrow's make and break codes (E0
// 48, E0 C8), whatever key it is, so a demo records the cursor keys' bytes
// and replays as a race driven with them would. The plain game (no --menu)
// is never remapped.
//
// Keys by set-1 scan code, with the E0 prefix for the grey keys (a key
// script's bytes are the same codes); names as the config file and the
// menu write them ("Up", "W", "Right Ctrl", "Keypad 8"), read in any case.
// Controller buttons by SDL's game controller numbering (A = 0 ... D-pad
// right = 14), named "A", "B", "X", "Y", "Back", "Guide", "Start", "Left
// Stick", "Right Stick", "Left Shoulder", "Right Shoulder", "D-Pad Up" ...
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Options;

enum class Control { accelerate, brake, left, right, pause, menu, count };
constexpr int control_count = static_cast<int>(Control::count);

// A key: its make code, 0x80 added for a grey (E0) key.
using KeyCode = int;
constexpr KeyCode grey_key = 0x80;

// The key's name ("" when it has none), and the key a name is (-1 for none).
std::string key_name(KeyCode key);
KeyCode key_named(const std::string& name);
std::string pad_button_name(int button);
int pad_button_named(const std::string& name);

// "Up, W" read into its keys (or buttons); false, with what is wrong, for a
// name that is none, more than four, or no key at all (a control may have
// no controller button: "").
bool parse_key_list(const std::string& text, std::vector<KeyCode>& keys, std::string& why);
bool parse_pad_list(const std::string& text, std::vector<int>& buttons, std::string& why);
std::string key_list_text(const std::vector<KeyCode>& keys);
std::string pad_list_text(const std::vector<int>& buttons);

// The config entries of each control: key-accelerate, pad-accelerate, ...
const char* control_word(Control control);
// "ACCELERATE", as the menu and --help write it.
const char* control_label(Control control);

// The Options members for a control's keys and buttons (text, as the config writes them).
std::string Options::*key_member(Control control);
std::string Options::*pad_member(Control control);

class KeyBindings {
public:
    // The defaults: the cursor keys and W/A/S/D, P, Esc; the d-pad, Start, Back.
    KeyBindings();
    // From the options' entries; an entry that does not read keeps its default.
    explicit KeyBindings(const Options& options);

    const std::vector<KeyCode>& keys(Control c) const { return keys_[static_cast<int>(c)]; }
    const std::vector<int>& buttons(Control c) const { return pad_[static_cast<int>(c)]; }
    void set_keys(Control c, std::vector<KeyCode> keys) { keys_[static_cast<int>(c)] = std::move(keys); }
    void set_buttons(Control c, std::vector<int> b) { pad_[static_cast<int>(c)] = std::move(b); }
    // Writes them into the options' entries.
    void store(Options& options) const;

    // The control a key (or button) is bound to, or Control::count.
    Control control_of_key(KeyCode key) const;
    Control control_of_button(int button) const;

private:
    std::vector<KeyCode> keys_[control_count];
    std::vector<int> pad_[control_count];
};

// A key of a race from the menu (pressed, or let go: release), handed on
// as the game is to read it, appended to out: a key bound to a drive
// control becomes that control's cursor key, E0 and its make or break
// code; a cursor key (grey or on the keypad) or Esc bound to nothing is
// dropped, another key having taken its place; any other key is itself.
void map_race_key(const KeyBindings& bindings, KeyCode key, bool release, std::vector<std::uint8_t>& out);

// The cursor key's make code a drive control sends (E0 before it).
std::uint8_t control_scan_code(Control control);
