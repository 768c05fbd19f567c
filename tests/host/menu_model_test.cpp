// The menu as a value: moving through its pages, the options each item
// sets within the table's ranges, and what it says it changed.
#include <gtest/gtest.h>

#include "platform/host/menu/menu_model.h"

namespace {

// Drives a MenuModel by act() and point_at() alone, with no window, and reads the result back
// through selected(), lines(), options(), page(), track() and changed(). Each test builds its own
// model here from a list of two tracks, the fewest that show cycling. The item numbers below serve
// both as selections and as indexes into lines(), so they must follow the order of the main page.
MenuModel model(const Options& options = Options{}) {
    return MenuModel(options, {{"DEFAULT", "/a", "", "", "", {}}, {"RING", "/b", "round", "0:03.30", "", {}}});
}

// Positions on the main page, 0 to 7. A line added to or moved in that page has to be added or
// moved here too, or the tests steer to the wrong item.
enum { race, track, laps, ghost, view, controls, sound, quit };

// Steps down until the item is selected, with no limit on the steps: an item number the page never
// selects would loop for ever.
void go_to(MenuModel& m, int item) {
    while (m.selected() != item) m.act(MenuAction::down);
}

TEST(MenuModel, EnterOnTheFirstItemRacesAndUpWrapsToQuit) {
    MenuModel m = model();
    EXPECT_EQ(m.act(MenuAction::select), MenuOutcome::race);
    m.act(MenuAction::up);
    EXPECT_EQ(m.selected(), quit);
    EXPECT_EQ(m.act(MenuAction::select), MenuOutcome::quit);
}

TEST(MenuModel, EscOnTheMainPageChoosesQuitWithoutQuitting) {
    MenuModel m = model();
    EXPECT_EQ(m.act(MenuAction::back), MenuOutcome::stay);
    EXPECT_EQ(m.selected(), quit);
}

TEST(MenuModel, LapsRunFreeThenOneToNinetyNineRound) {
    MenuModel m = model();
    go_to(m, laps);
    // Left from 0 goes round to 99 and right from 99 comes back to 0, shown as FREE. Select steps
    // forward as right does, so 0 becomes 1.
    m.act(MenuAction::left);
    EXPECT_EQ(m.options().laps, 99);
    m.act(MenuAction::right);
    EXPECT_EQ(m.options().laps, 0);
    EXPECT_EQ(m.lines()[laps].value, "FREE");
    m.act(MenuAction::select);
    EXPECT_EQ(m.options().laps, 1);
    EXPECT_EQ(m.changed().count("laps"), 1u);

    Options many;
    many.laps = 500;   // from the command line, beyond the menu's
    MenuModel n = model(many);
    go_to(n, laps);
    // From 500 a step left lands on 99, the menu's highest, and not on 499.
    n.act(MenuAction::left);
    EXPECT_EQ(n.options().laps, 99);
}

TEST(MenuModel, GhostOffersTheRunsFileOnlyWhenItWasGiven) {
    MenuModel m = model();
    go_to(m, ghost);
    // The first step right already says BEST, so the line began at OFF; without a file these two
    // values alternate.
    for (const char* want : {"BEST", "OFF", "BEST"}) {
        m.act(MenuAction::right);
        EXPECT_EQ(m.lines()[ghost].value, want);
    }
    Options with_file;
    with_file.ghost = true;
    with_file.ghost_file = "/lap.ghost";
    MenuModel f = model(with_file);
    go_to(f, ghost);
    EXPECT_EQ(f.lines()[ghost].value, "FILE");
    f.act(MenuAction::right);
    EXPECT_EQ(f.lines()[ghost].value, "OFF");
    // OFF empties the path in the options, yet left brings it back below, so the model has to keep
    // the path it was built with.
    EXPECT_TRUE(f.options().ghost_file.empty());
    f.act(MenuAction::left);
    EXPECT_EQ(f.options().ghost_file, "/lap.ghost");
}

TEST(MenuModel, SoundIsOffBelowTheQuietestVolumeAndEnterTurnsItOnOrOff) {
    // From the volume it had: each step, what the line says, the setting after it.
    struct Step {
        MenuAction action;
        const char* says;
        bool on;
        int volume;
    };
    Options quiet;
    quiet.volume = 15;   // off the tens, from the config
    MenuModel m = model(quiet);
    go_to(m, sound);
    EXPECT_EQ(m.lines()[sound].value, "OFF");
    // Off counts as the step below 10. From 15 a step left goes to the next ten down, 10, and
    // another turns the sound off but leaves the volume at 10, so that select can bring it back.
    for (const Step& s : {Step{MenuAction::left, "OFF", false, 15}, Step{MenuAction::right, "15", true, 15},
                          Step{MenuAction::left, "10", true, 10}, Step{MenuAction::left, "OFF", false, 10},
                          Step{MenuAction::select, "10", true, 10}, Step{MenuAction::right, "20", true, 20},
                          Step{MenuAction::select, "OFF", false, 20}}) {
        m.act(s.action);
        EXPECT_EQ(m.lines()[sound].value, s.says);
        EXPECT_EQ(m.options().sound, s.on);
        EXPECT_EQ(m.options().volume, s.volume);
    }
    Options loud;
    loud.sound = true;
    loud.volume = 95;
    MenuModel n = model(loud);
    go_to(n, sound);
    n.act(MenuAction::right);
    n.act(MenuAction::right);   // held at the table's highest
    EXPECT_EQ(n.options().volume, 100);
    EXPECT_EQ(n.changed(), (std::set<std::string>{"volume"}));
    // The sound began off and ended off, yet it is listed: a setting counts as changed once the
    // menu has altered it, even if it is back at its first value.
    EXPECT_EQ(m.changed(), (std::set<std::string>{"sound", "volume"}));
}

TEST(MenuModel, TrackCyclesThroughTheListBothWays) {
    MenuModel m = model();
    go_to(m, track);
    // With two tracks, left from the first goes round to the last, and right goes round again to
    // the first.
    m.act(MenuAction::left);
    EXPECT_EQ(m.track().dir, "/b");
    m.act(MenuAction::right);
    EXPECT_EQ(m.track().dir, "/a");
    EXPECT_TRUE(m.changed().empty());   // the track is no config entry
}

TEST(MenuModel, ViewPageSetsTheViewOptionsInTheirRanges) {
    MenuModel m = model();
    go_to(m, view);
    m.act(MenuAction::select);
    ASSERT_EQ(m.page(), MenuPage::view);
    m.act(MenuAction::left);   // detail 1 goes round to 8
    EXPECT_EQ(m.options().detail, 8);
    // The four lines below detail are switches that begin off, and select turns each one on. The
    // next step down then reaches scale.
    for (int i = 0; i < 4; ++i) {
        m.act(MenuAction::down);
        m.act(MenuAction::select);
    }
    EXPECT_TRUE(m.options().widescreen && m.options().smooth && m.options().show_fps && m.options().fullscreen);
    m.act(MenuAction::down);
    m.act(MenuAction::left);   // scale: fit (0) goes round to 16
    EXPECT_EQ(m.options().scale, 16);
    EXPECT_EQ(m.changed(),
              (std::set<std::string>{"detail", "widescreen", "smooth", "show-fps", "fullscreen", "scale"}));
    // On this page back returns to the main page, whereas on the main page it moves the selection
    // to quit.
    m.act(MenuAction::back);
    EXPECT_EQ(m.page(), MenuPage::main);
}

TEST(MenuModel, PointingChoosesALineOfThePageOnly) {
    MenuModel m = model();
    m.point_at(controls);
    EXPECT_EQ(m.selected(), controls);
    m.point_at(99);
    m.point_at(-1);
    EXPECT_EQ(m.selected(), controls);
}

}   // namespace
