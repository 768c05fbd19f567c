/*
 * Translates between the names of keys and controller buttons in the options and their codes, and
 * rewrites a race's key bytes by the resulting bindings. Two constant tables give the names, and a
 * third ties each control to its two option strings and the scan code it sends. KeyBindings parses
 * those strings into lists of codes through parse_list, answers which control a code belongs to,
 * and can write the lists back as text. map_race_key uses that lookup for each press or release on
 * its way to the game.
 */
#include "platform/host/menu/key_bindings.h"

#include <cctype>

#include "platform/host/run/options.h"

namespace {

// One row serves both directions, code to name and name to code, so codes and names must each be
// unique, ignoring case in names. A name must hold no comma and no blanks at its ends, or a list
// written with it would not read back.
struct NamedKey {
    KeyCode key;
    const char* name;
};

// Set 1's keys of a PC keyboard that a player may press to drive.
constexpr NamedKey named_keys[] = {
    {0x01, "Esc"},
    {0x02, "1"},
    {0x03, "2"},
    {0x04, "3"},
    {0x05, "4"},
    {0x06, "5"},
    {0x07, "6"},
    {0x08, "7"},
    {0x09, "8"},
    {0x0A, "9"},
    {0x0B, "0"},
    {0x0C, "-"},
    {0x0D, "="},
    {0x0E, "Backspace"},
    {0x0F, "Tab"},
    {0x10, "Q"},
    {0x11, "W"},
    {0x12, "E"},
    {0x13, "R"},
    {0x14, "T"},
    {0x15, "Y"},
    {0x16, "U"},
    {0x17, "I"},
    {0x18, "O"},
    {0x19, "P"},
    {0x1A, "["},
    {0x1B, "]"},
    {0x1C, "Enter"},
    {0x1D, "Ctrl"},
    {0x1E, "A"},
    {0x1F, "S"},
    {0x20, "D"},
    {0x21, "F"},
    {0x22, "G"},
    {0x23, "H"},
    {0x24, "J"},
    {0x25, "K"},
    {0x26, "L"},
    {0x27, ";"},
    {0x28, "'"},
    {0x29, "`"},
    {0x2A, "Shift"},
    {0x2B, "\\"},
    {0x2C, "Z"},
    {0x2D, "X"},
    {0x2E, "C"},
    {0x2F, "V"},
    {0x30, "B"},
    {0x31, "N"},
    {0x32, "M"},
    {0x33, "Comma"},   // the list's separator cannot name it
    {0x34, "."},
    {0x35, "/"},
    {0x36, "Right Shift"},
    {0x37, "Keypad *"},
    {0x38, "Alt"},
    {0x39, "Space"},
    {0x3A, "Caps Lock"},
    {0x3B, "F1"},
    {0x3C, "F2"},
    {0x3D, "F3"},
    {0x3E, "F4"},
    {0x3F, "F5"},
    {0x40, "F6"},
    {0x41, "F7"},
    {0x42, "F8"},
    {0x43, "F9"},
    {0x44, "F10"},
    {0x47, "Keypad 7"},
    {0x48, "Keypad 8"},
    {0x49, "Keypad 9"},
    {0x4A, "Keypad -"},
    {0x4B, "Keypad 4"},
    {0x4C, "Keypad 5"},
    {0x4D, "Keypad 6"},
    {0x4E, "Keypad +"},
    {0x4F, "Keypad 1"},
    {0x50, "Keypad 2"},
    {0x51, "Keypad 3"},
    {0x52, "Keypad 0"},
    {0x53, "Keypad ."},
    {grey_key | 0x1C, "Keypad Enter"},
    {grey_key | 0x1D, "Right Ctrl"},
    {grey_key | 0x35, "Keypad /"},
    {grey_key | 0x38, "Right Alt"},
    {grey_key | 0x47, "Home"},
    {grey_key | 0x48, "Up"},
    {grey_key | 0x49, "Page Up"},
    {grey_key | 0x4B, "Left"},
    {grey_key | 0x4D, "Right"},
    {grey_key | 0x4F, "End"},
    {grey_key | 0x50, "Down"},
    {grey_key | 0x51, "Page Down"},
    {grey_key | 0x52, "Insert"},
    {grey_key | 0x53, "Delete"},
};

// SDL's game controller buttons, in its order.
constexpr const char* pad_names[] = {"A",
                                     "B",
                                     "X",
                                     "Y",
                                     "Back",
                                     "Guide",
                                     "Start",
                                     "Left Stick",
                                     "Right Stick",
                                     "Left Shoulder",
                                     "Right Shoulder",
                                     "D-Pad Up",
                                     "D-Pad Down",
                                     "D-Pad Left",
                                     "D-Pad Right"};
// Taken from the table's size, so the range checks follow when a name is added. The index is the
// button number itself, from 0 for A to 14 for D-Pad Right, so the order must not change.
constexpr int pad_count = sizeof pad_names / sizeof pad_names[0];

// The pointers to members let one row both read and write its control's settings in any Options
// object, so the loops below need no case for each control.
struct ControlInfo {
    const char* word;
    const char* label;
    std::string Options::*keys;
    std::string Options::*pad;
    std::uint8_t scan;   // the cursor key a drive control sends; 0 for the front door's
};
// Rows are found by the numeric value of a Control, so they must stand in the order of that enum.
const ControlInfo controls[control_count] = {
    {"accelerate", "ACCELERATE", &Options::key_accelerate, &Options::pad_accelerate, 0x48},
    {"brake", "BRAKE/BACK", &Options::key_brake, &Options::pad_brake, 0x50},
    {"left", "TURN LEFT", &Options::key_left, &Options::pad_left, 0x4B},
    {"right", "TURN RIGHT", &Options::key_right, &Options::pad_right, 0x4D},
    {"pause", "PAUSE", &Options::key_pause, &Options::pad_pause, 0},
    {"menu", "PAUSE MENU", &Options::key_menu, &Options::pad_menu, 0},
};

// Names are compared in lower case on both sides, so "right shift" finds "Right Shift". The
// unsigned cast keeps tolower defined for bytes beyond ASCII.
std::string folded(const std::string& s) {
    std::string out;
    for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Blanks here are spaces and tabs only. Text with nothing else gives "", which also spares the
// substr below a start of npos.
std::string trimmed(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// Reads names separated by commas into codes, with find giving a negative number for an unknown
// name. The list is built aside and moved to out only at the end, so a failure leaves out as it
// was and puts the reason in why.
template <typename Find>
bool parse_list(const std::string& text, std::vector<int>& out, std::string& why, Find find, const char* what,
                bool may_be_empty) {
    std::vector<int> list;
    if (may_be_empty && trimmed(text).empty()) {
        out.clear();
        return true;
    }
    // The test is <= so that an empty piece after a last comma is seen: "W," has size 2, the
    // second round starts at 2, finds an empty name and fails. Without a final comma, at ends one
    // past the size and the loop stops.
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t comma = text.find(',', at);
        if (comma == std::string::npos) comma = text.size();
        std::string name = trimmed(text.substr(at, comma - at));
        at = comma + 1;
        int code = find(name);
        if (code < 0) {
            why =
                name.empty() ? std::string("an empty name in the list") : "no " + std::string(what) + " '" + name + "'";
            return false;
        }
        bool again = false;
        for (int k : list) again = again || k == code;
        // Duplicates are dropped quietly, before the count is checked: "W, w, Up" gives two keys,
        // and five names with one repeated still pass as four.
        if (!again) list.push_back(code);
    }
    if (list.size() > 4) {
        why = "more than four";
        return false;
    }
    out = std::move(list);
    return true;
}

}   // namespace

// A code missing from the table gives "", so a caller can tell that it cannot be bound by name.
std::string key_name(KeyCode key) {
    for (const NamedKey& k : named_keys)
        if (k.key == key) return k.name;
    return "";
}

// The whole name must match apart from case; blanks are not trimmed here, parse_list does that.
// The -1 for an unknown name is what parse_list takes as failure.
KeyCode key_named(const std::string& name) {
    const std::string f = folded(name);
    for (const NamedKey& k : named_keys)
        if (folded(k.name) == f) return k.key;
    return -1;
}

std::string pad_button_name(int button) { return button >= 0 && button < pad_count ? pad_names[button] : ""; }

int pad_button_named(const std::string& name) {
    const std::string f = folded(name);
    for (int b = 0; b < pad_count; ++b)
        if (folded(pad_names[b]) == f) return b;
    return -1;
}

// A control must keep at least one key, so an empty text is an error here, while parse_pad_list
// accepts it as no button at all.
bool parse_key_list(const std::string& text, std::vector<KeyCode>& keys, std::string& why) {
    return parse_list(text, keys, why, key_named, "key", false);
}

bool parse_pad_list(const std::string& text, std::vector<int>& buttons, std::string& why) {
    return parse_list(text, buttons, why, pad_button_named, "controller button", true);
}

// The ", " reads back through parse_key_list, which trims the blank. An empty list gives "", which
// that function refuses.
std::string key_list_text(const std::vector<KeyCode>& keys) {
    std::string text;
    for (KeyCode k : keys) text += (text.empty() ? "" : ", ") + key_name(k);
    return text;
}

std::string pad_list_text(const std::vector<int>& buttons) {
    std::string text;
    for (int b : buttons) text += (text.empty() ? "" : ", ") + pad_button_name(b);
    return text;
}

// These accessors index the table unchecked: Control::count, the lookups' answer for nothing
// bound, must be ruled out before calling them.
const char* control_word(Control c) { return controls[static_cast<int>(c)].word; }
const char* control_label(Control c) { return controls[static_cast<int>(c)].label; }
std::string Options::*key_member(Control c) { return controls[static_cast<int>(c)].keys; }
std::string Options::*pad_member(Control c) { return controls[static_cast<int>(c)].pad; }
std::uint8_t control_scan_code(Control c) { return controls[static_cast<int>(c)].scan; }

KeyBindings::KeyBindings() : KeyBindings(Options{}) {}

// Each list falls back on its own: a misspelt key for brake restores brake's default keys and
// leaves its buttons and the other controls alone. The reason in why is dropped here. The defaults
// must themselves parse, since a failed parse leaves the list untouched.
KeyBindings::KeyBindings(const Options& options) {
    const Options defaults;
    for (int i = 0; i < control_count; ++i) {
        std::string why;
        const ControlInfo& c = controls[i];
        if (!parse_key_list(options.*c.keys, keys_[i], why)) parse_key_list(defaults.*c.keys, keys_[i], why);
        if (!parse_pad_list(options.*c.pad, pad_[i], why)) parse_pad_list(defaults.*c.pad, pad_[i], why);
    }
}

// Writes every control's lists, not just changed ones, in the tables' spelling: " up,w" comes back
// as "Up, W".
void KeyBindings::store(Options& options) const {
    for (int i = 0; i < control_count; ++i) {
        options.*controls[i].keys = key_list_text(keys_[i]);
        options.*controls[i].pad = pad_list_text(pad_[i]);
    }
}

// With a key bound to two controls, the one earlier in the table wins. Control::count means that
// the key is bound to none.
Control KeyBindings::control_of_key(KeyCode key) const {
    for (int i = 0; i < control_count; ++i)
        for (KeyCode k : keys_[i])
            if (k == key) return static_cast<Control>(i);
    return Control::count;
}

Control KeyBindings::control_of_button(int button) const {
    for (int i = 0; i < control_count; ++i)
        for (int b : pad_[i])
            if (b == button) return static_cast<Control>(i);
    return Control::count;
}

// Appends to out without clearing it, and may append nothing. Press and release go through the
// same lookup, so the bindings must not change while a key is down, or the game would get a
// release that does not match its press.
void map_race_key(const KeyBindings& bindings, KeyCode key, bool release, std::vector<std::uint8_t>& out) {
    const std::uint8_t brk = release ? 0x80 : 0;
    const Control c = bindings.control_of_key(key);
    if (c == Control::pause || c == Control::menu) return;   // the front door's keys, never the game's
    if (c != Control::count) {
        // Several keys can drive one control, and the game sees the same grey cursor key for each:
        // W (0x11) bound to accelerate gives E0 48 when pressed and E0 C8 when released.
        out.push_back(0xE0);
        out.push_back(static_cast<std::uint8_t>(control_scan_code(c) | brk));
        return;
    }
    const int make = key & 0x7F;
    // The game reads the cursor keys by their codes, grey or on the keypad, and Esc: unbound, they say nothing.
    const bool game_key = make == 0x01 || make == 0x48 || make == 0x50 || make == 0x4B || make == 0x4D;
    if (game_key && c == Control::count) return;
    // Other unbound keys pass through as they came, with the E0 prefix put back for a grey one:
    // releasing Right Ctrl gives E0 9D.
    if (key & grey_key) out.push_back(0xE0);
    out.push_back(static_cast<std::uint8_t>(make | brk));
}
