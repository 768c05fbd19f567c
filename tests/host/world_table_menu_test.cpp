// The menu's world page, against a table of the test's own: offered only
// with a server, its entries as the server names them, an entry chosen
// raced as its ghost for that race alone, what went wrong shown, and what
// it fetches shown before it waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/host/menu/front_door.h"
#include "platform/host/menu/menu_model.h"
#include "platform/host/menu/menu_picture.h"
#include "platform/host/menu/world_table.h"
#include "platform/host/run/scripted_keys.h"

namespace {

// Answers from its public fields, which a test may change between fetches; the model keeps a
// pointer to it and sees the change at the next one.
class FakeTable : public WorldTable {
public:
    std::vector<WorldEntry> entries;
    // Empty means the fetch succeeds; any text makes it fail with that text.
    std::string table_error, ghost_error;
    std::string asked_track;
    int tables = 0;
    std::function<void()> asked;   // at each fetch, before it answers
    std::string server() const override { return "http://test"; }
    bool table(const MenuTrack& track, std::vector<WorldEntry>& out, std::string& error) override {
        if (asked) asked();
        ++tables;
        asked_track = track.dir;
        // Filled even when the fetch fails, so the result and not the list tells success.
        out = entries;
        error = table_error;
        return table_error.empty();
    }
    bool ghost(const MenuTrack&, const WorldEntry& entry, std::string& path, std::string& error) override {
        if (asked) asked();
        // Built from the entry's id, not its rank, and set on failure too: a failed ghost must be
        // refused by the return value.
        path = "/kept/lap-" + entry.id + ".ghost";
        error = ghost_error;
        return ghost_error.empty();
    }
};

// The table must outlive the model returned. RING's directory and its option name differ, so a
// test can tell which of the two was used.
MenuModel model(FakeTable* table) {
    MenuModel m(Options{}, {{"DEFAULT", "/a", "", "", "", {}}, {"RING", "/b", "round", "", "ring", {}}});
    m.set_world(table);
    return m;
}

// Rows of the main page in order, used as indices into its lines; they count the WORLD TABLE row,
// so they hold for a model with a table.
enum { race, track, laps, ghost, world, view, controls, sound, quit };

// Only moves down, so going from WORLD TABLE to RACE relies on the selection wrapping past QUIT.
// An item the page does not have would loop forever.
void go_to(MenuModel& m, int item) {
    while (m.selected() != item) m.act(MenuAction::down);
}

TEST(WorldTableMenu, OfferedOnlyWithAServerAndEscStillChoosesQuit) {
    MenuModel plain(Options{}, {{"DEFAULT", "/a", "", "", "", {}}});
    for (const MenuModel::Line& line : plain.lines()) EXPECT_NE(line.label, "WORLD TABLE");
    FakeTable table;
    MenuModel m = model(&table);
    EXPECT_EQ(m.lines()[world].label, "WORLD TABLE");
    EXPECT_EQ(m.lines().size(), 9u);
    m.act(MenuAction::back);
    EXPECT_EQ(m.selected(), quit);
    EXPECT_EQ(m.act(MenuAction::select), MenuOutcome::quit);
}

TEST(WorldTableMenu, AnEntryChosenIsRacedAsItsGhostForThatRaceAlone) {
    FakeTable table;
    // Rank, driver, time and lap id. The ids differ from the ranks, so the file lap-3 below proves
    // that ann's id was used.
    table.entries = {{"1", "bob", "0:03.29", "7"}, {"2", "ann", "0:03.78", "3"}};
    MenuModel m = model(&table);
    go_to(m, track);
    m.act(MenuAction::right);   // RING
    go_to(m, world);
    EXPECT_EQ(m.act(MenuAction::select), MenuOutcome::stay);
    EXPECT_EQ(m.page(), MenuPage::world);
    EXPECT_EQ(table.asked_track, "/b");
    ASSERT_EQ(m.lines().size(), 3u);
    EXPECT_EQ(m.lines()[0].label, "1.  bob");
    EXPECT_EQ(m.lines()[1].value, "0:03.78");
    EXPECT_EQ(m.lines()[2].label, "BACK");
    m.act(MenuAction::down);
    // The ghost goes into the race options alone; the checks below hold the menu's own options
    // apart from them.
    EXPECT_EQ(m.act(MenuAction::select), MenuOutcome::race);
    EXPECT_TRUE(m.race_options().ghost);
    EXPECT_EQ(m.race_options().ghost_file, "/kept/lap-3.ghost");
    EXPECT_EQ(m.race_options().track, "ring");   // a lap sent goes under the track raced
    // The menu's own choices are not changed, nor written back.
    EXPECT_FALSE(m.options().ghost);
    EXPECT_EQ(m.changed().count("ghost"), 0u);
    // RACE from the main page races without it.
    m.act(MenuAction::back);
    go_to(m, race);
    EXPECT_EQ(m.act(MenuAction::select), MenuOutcome::race);
    EXPECT_FALSE(m.race_options().ghost);
    EXPECT_EQ(m.race_options().ghost_file, "");
}

TEST(WorldTableMenu, WhatWentWrongIsShownAndNothingIsRaced) {
    FakeTable table;
    table.table_error = "couldn't reach http://test: no connection";
    MenuModel m = model(&table);
    go_to(m, world);
    m.act(MenuAction::select);
    EXPECT_EQ(m.world_message(), table.table_error);
    ASSERT_EQ(m.lines().size(), 1u);   // BACK alone
    // BACK is the only line and so already selected. Leaving this way keeps WORLD TABLE selected
    // on the main page, which lets the next select open it again.
    EXPECT_EQ(m.act(MenuAction::select), MenuOutcome::stay);
    EXPECT_EQ(m.page(), MenuPage::main);

    table.table_error.clear();
    m.act(MenuAction::select);   // opened again: fetched again
    EXPECT_EQ(table.tables, 2);
    // A fetch that succeeds with no entries gets a message of its own, not an empty page.
    EXPECT_EQ(m.world_message(), "no laps on this track yet");

    table.entries = {{"1", "bob", "0:03.29", "7"}};
    table.ghost_error = "lap 7 was driven on another track";
    m.act(MenuAction::back);
    m.act(MenuAction::select);
    EXPECT_EQ(m.world_message(), "");
    // The failed ghost keeps the menu open, and the path the table filled in must not turn the
    // ghost on.
    EXPECT_EQ(m.act(MenuAction::select), MenuOutcome::stay);
    EXPECT_EQ(m.world_message(), table.ghost_error);
    EXPECT_FALSE(m.race_options().ghost);
}

// The picture last shown, whatever showed it.
class ShownHost : public BareHost {
public:
    std::vector<std::uint8_t> last;
    // Copies the pixels, so a later drawing into the same screen cannot change what was recorded.
    void show(const Screen& screen, bool) override { last.assign(screen.pixels, screen.pixels + 320 * 200); }
};

TEST(WorldTableMenu, TheDoorShowsWhatItFetchesBeforeItWaits) {
    FakeTable table;
    table.entries = {{"1", "bob", "0:03.29", "7"}};
    MenuModel m = model(&table);
    // Down to WORLD TABLE, Enter on it, Enter on bob's lap.
    std::vector<KeyEvent> keys;
    // Each frame presses and releases Down (E0 50, then E0 D0): four of them lead from RACE, row
    // 0, to WORLD TABLE, row 4.
    for (unsigned long long f = 1; f <= 4; ++f)
        for (std::uint8_t b : {0xE0, 0x50, 0xE0, 0xD0}) keys.push_back({f, b});
    // Enter in frame 5 opens the page and in frame 6 takes its first entry, bob.
    for (unsigned long long f = 5; f <= 6; ++f)
        for (std::uint8_t b : {0x1C, 0x9C}) keys.push_back({f, b});
    auto shown = std::make_unique<ShownHost>();
    // Ownership moves into the door below; this pointer and the script's stay valid because the
    // objects on the heap do not move, and only while the door lives.
    const ShownHost* screen = shown.get();
    auto scripted = std::make_unique<ScriptedHost>(std::move(shown), ScriptedKeys(keys, 0));
    ScriptedKeys* script = &scripted->keys();
    FrontDoorHost door(std::move(scripted), script, nullptr, true);
    std::vector<std::string> said;
    // Runs inside the fetch, when the menu is waiting: the message must be set and the picture
    // already shown by then. The page is drawn afresh from the model and compared with the host's
    // last pixels.
    table.asked = [&] {
        said.push_back(m.world_message());
        auto expected = std::make_unique<MenuPicture>();
        draw_menu(m, MenuBackdrop{}, *expected);
        EXPECT_TRUE(screen->last.size() == sizeof expected->pixels &&
                    std::equal(screen->last.begin(), screen->last.end(), expected->pixels))
            << "the picture shown is not the page saying " << m.world_message();
    };
    EXPECT_EQ(door.menu(m), MenuOutcome::race);
    // One message for each fetch. This also proves that the hook ran; without it the picture
    // checks could be skipped unnoticed.
    EXPECT_EQ(said, (std::vector<std::string>{"fetching the table from http://test ...",
                                              "fetching bob's lap from http://test ..."}));
    EXPECT_EQ(m.world_message(), "");
}

}   // namespace
