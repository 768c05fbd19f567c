// The menu's world page, against a table of the test's own: offered only
// with a server, its entries as the server names them, an entry chosen
// raced as its ghost for that race alone, what went wrong shown.
#include <gtest/gtest.h>

#include "platform/host/menu/menu_model.h"
#include "platform/host/menu/world_table.h"

namespace {

class FakeTable : public WorldTable {
public:
    std::vector<WorldEntry> entries;
    std::string table_error, ghost_error;
    std::string asked_track;
    int tables = 0;
    std::string server() const override { return "http://test"; }
    bool table(const MenuTrack& track, std::vector<WorldEntry>& out, std::string& error) override {
        ++tables;
        asked_track = track.dir;
        out = entries;
        error = table_error;
        return table_error.empty();
    }
    bool ghost(const MenuTrack&, const WorldEntry& entry, std::string& path, std::string& error) override {
        path = "/kept/lap-" + entry.id + ".ghost";
        error = ghost_error;
        return ghost_error.empty();
    }
};

MenuModel model(FakeTable* table) {
    MenuModel m(Options{}, {{"DEFAULT", "/a", "", "", "", {}}, {"RING", "/b", "round", "", "ring", {}}});
    m.set_world(table);
    return m;
}

enum { race, track, laps, ghost, world, view, controls, sound, quit };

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
    EXPECT_EQ(m.act(MenuAction::select), MenuOutcome::stay);
    EXPECT_EQ(m.page(), MenuPage::main);

    table.table_error.clear();
    m.act(MenuAction::select);   // opened again: fetched again
    EXPECT_EQ(table.tables, 2);
    EXPECT_EQ(m.world_message(), "no laps on this track yet");

    table.entries = {{"1", "bob", "0:03.29", "7"}};
    table.ghost_error = "lap 7 was driven on another track";
    m.act(MenuAction::back);
    m.act(MenuAction::select);
    EXPECT_EQ(m.world_message(), "");
    EXPECT_EQ(m.act(MenuAction::select), MenuOutcome::stay);
    EXPECT_EQ(m.world_message(), table.ghost_error);
    EXPECT_FALSE(m.race_options().ghost);
}

}   // namespace
