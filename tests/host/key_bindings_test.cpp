// Rebinding: key and button names as the config file writes them, the
// bytes a race from the menu hands the game for each key, and the Controls
// page's binding of a pressed key.
#include <gtest/gtest.h>

#include "platform/host/menu/key_bindings.h"
#include "platform/host/menu/menu_model.h"
#include "platform/host/run/config_file.h"
#include "platform/host/run/options.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(KeyBindings, ListsReadAndWriteBack) {
    struct Case {
        const char* text;
        bool ok;
        const char* written;   // as read back, or the refusal
    };
    const Case cases[] = {
        {"Up, W", true, "Up, W"},
        {"up,w", true, "Up, W"},   // any case, any spacing
        {"  Keypad 8 ,Right Ctrl", true, "Keypad 8, Right Ctrl"},
        {"Comma, Space, \\", true, "Comma, Space, \\"},
        {"W, W", true, "W"},   // once each
        {"Q, W, E, R", true, "Q, W, E, R"},
        {"Q, W, E, R, T", false, "more than four"},
        {"", false, "an empty name in the list"},
        {"Up,", false, "an empty name in the list"},
        {"Hyperspace", false, "no key 'Hyperspace'"},
        {"Pause", false, "no key 'Pause'"},   // the Pause key always pauses: not a key to bind
    };
    for (const Case& c : cases) {
        std::vector<KeyCode> keys;
        std::string why;
        ASSERT_EQ(parse_key_list(c.text, keys, why), c.ok) << c.text;
        EXPECT_EQ(c.ok ? key_list_text(keys) : why, c.written) << c.text;
    }
    std::vector<int> buttons;
    std::string why;
    ASSERT_TRUE(parse_pad_list("a, d-pad up, LEFT SHOULDER", buttons, why));
    EXPECT_EQ(buttons, (std::vector<int>{0, 11, 9}));   // SDL's numbering
    EXPECT_EQ(pad_list_text(buttons), "A, D-Pad Up, Left Shoulder");
    EXPECT_FALSE(parse_pad_list("Z", buttons, why));
    EXPECT_EQ(why, "no controller button 'Z'");
    // Every key named reads back as itself.
    for (KeyCode k = 0; k < 256; ++k)
        if (!key_name(k).empty()) {
            EXPECT_EQ(key_named(key_name(k)), k) << key_name(k);
        }
    ASSERT_TRUE(parse_pad_list(" ", buttons, why));   // no button at all
    EXPECT_TRUE(buttons.empty());
}

// The bytes the game receives for each key of a race: a drive control's
// key sends the cursor key's codes, E0 first; the front door's own keys and
// the game's keys bound to nothing send nothing; the rest are themselves.
TEST(KeyBindings, TheGameReceivesTheCursorKeysBytes) {
    Options o;
    o.key_accelerate = "Q, Down";   // the down arrow accelerates now
    o.key_brake = "Keypad 2";
    o.key_menu = "Tab";
    const KeyBindings b(o);
    struct Case {
        KeyCode key;
        bool release;
        Bytes out;
    };
    const Case cases[] = {
        {0x10, false, {0xE0, 0x48}},   // Q: up's make
        {0x10, true, {0xE0, 0xC8}},   // and break
        {grey_key | 0x50, false, {0xE0, 0x48}},   // the down arrow: up
        {0x50, true, {0xE0, 0xD0}},   // the keypad's 2: down
        {grey_key | 0x48, false, {}},   // the up arrow, bound to nothing
        {0x48, false, {}},   // nor the keypad's 8
        {0x01, false, {}},   // Esc: the pause menu is Tab's now
        {0x0F, false, {}},   // Tab itself is the front door's
        {0x19, false, {}},   // P, pause
        {grey_key | 0x4B, false, {0xE0, 0x4B}},   // left, as bound by default
        {0x1E, true, {0xE0, 0xCB}},   // A
        {0x1C, false, {0x1C}},   // Enter: itself
        {grey_key | 0x1D, true, {0xE0, 0x9D}},   // right Ctrl: itself, E0 kept
    };
    for (const Case& c : cases) {
        Bytes out;
        map_race_key(b, c.key, c.release, out);
        EXPECT_EQ(out, c.out) << std::hex << c.key << (c.release ? " up" : " down");
    }
}

TEST(KeyBindings, TheControlsPageBindsThePressedKeyAndKeepsEveryControlBound) {
    MenuModel m(Options{}, {{"DEFAULT", "/a", "", "", "", {}}});
    for (int i = 0; i < 5; ++i) m.act(MenuAction::down);
    m.act(MenuAction::select);
    ASSERT_EQ(m.page(), MenuPage::controls);
    m.act(MenuAction::select);   // ACCELERATE
    ASSERT_TRUE(m.waiting_for_key());
    EXPECT_EQ(m.title(), "PRESS A KEY");
    m.bind_key(0x10);   // Q
    EXPECT_FALSE(m.waiting_for_key());
    EXPECT_EQ(m.options().key_accelerate, "Q");
    EXPECT_EQ(m.changed(), (std::set<std::string>{"key-accelerate"}));
    // Esc, the pause menu's only key, bound to brake: the pause menu takes brake's keys.
    m.act(MenuAction::down);
    m.act(MenuAction::select);
    m.bind_key(0x01);
    EXPECT_EQ(m.options().key_brake, "Esc");
    EXPECT_EQ(m.options().key_menu, "Down, S");
    // A button, taken from the control that had it.
    m.act(MenuAction::select);
    m.bind_button(6);   // Start
    EXPECT_EQ(m.options().pad_brake, "Start");
    EXPECT_EQ(m.options().pad_pause, "");   // none: the config file says so, and reads it back
    std::vector<std::string> warnings;
    Options read;
    read_config_text("c", "pad-pause = \n", read, warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(read.pad_pause, "");
    EXPECT_EQ(m.lines()[1].pad, "START");
    // DEFAULTS puts every control back.
    while (m.selected() != control_count) m.act(MenuAction::down);
    m.act(MenuAction::select);
    EXPECT_EQ(m.options().key_accelerate, Options{}.key_accelerate);
    EXPECT_EQ(m.options().pad_pause, "Start");
    // --help and the menu's lists show them as bound.
    Options o;
    o.key_accelerate = "Q";
    EXPECT_EQ(controls_lines(o)[0], "ACCELERATE  Q  (PAD D-PAD UP)");
    EXPECT_NE(controls_text(o).find("accelerate  q  (pad d-pad up)"), std::string::npos);
}

TEST(MenuModel, TheTrackChosenIsKeptAndChosenAgain) {
    const std::vector<MenuTrack> tracks = {{"DEFAULT", "/a", "", "", "", {}}, {"RING", "/b", "", "", "ring", {}}};
    MenuModel m(Options{}, tracks);
    m.act(MenuAction::down);
    m.act(MenuAction::right);
    EXPECT_EQ(m.options().menu_track, "ring");
    EXPECT_EQ(m.changed().count("menu-track"), 1u);
    Options kept;
    kept.menu_track = "RING";   // as a person may write it
    EXPECT_EQ(MenuModel(kept, tracks).track().dir, "/b");
    kept.menu_track = "gone";   // no longer installed: the run's own
    EXPECT_EQ(MenuModel(kept, tracks).track().dir, "/a");
}

}   // namespace
