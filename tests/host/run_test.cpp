// A run as power_on returns it: what it is set up for, its own hooks, and
// the handle that ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/run/power.h"
#include "platform/pc/machine.h"
#include "support/scratch_dir.h"

namespace {

// Starts runs through power_on from command lines written as words, and checks the kind of run,
// the exit status, the frame hooks and the handle that ends a run from outside. The program's name
// goes in front of the words, and argv points into their storage, which lasts only until this
// function returns. machine_host() and machine_screen() are reached without naming a run, so a run
// still going is powered off before the next is started.
Run power_on_with(std::vector<std::string> words) {
    words.insert(words.begin(), "hoverpad");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    // The hosts cannot read tracks: these runs read none but their track file.
    auto track_files = [](const std::string&) { return std::vector<std::string>{"track"}; };
    return power_on(static_cast<int>(argv.size()), argv.data(), track_files);
}

// Counts the frames it was told of.
class CountingHook : public FrameHook {
public:
    // The count stays the test's own and has to outlive the hook, which is handed over to the run.
    explicit CountingHook(int* count) : count_(count) {}
    void frame_shown() override { ++*count_; }
    Picture compose(const Screen&, const Picture& below, double, double) override { return below; }

private:
    int* count_;
};

// A command line that cannot be run gives an ended run with status 2, while --version ends with 0.
// The others come back ready to go and are powered off here.
TEST(Run, WhatPowerOnSetsUpFor) {
    ScratchDir dir;
    dir.write("track", "0\n0\n");
    struct Case {
        std::vector<std::string> words;
        RunKind kind;
        int status;   // when ended
    };
    const Case cases[] = {
        {{"--version"}, RunKind::ended, 0},
        {{"--frames", "0"}, RunKind::ended, 2},
        {{"--no-such-option"}, RunKind::ended, 2},
        {{"--headless"}, RunKind::ended, 2},   // nothing would end it
        {{"--headless", "--frames", "3"}, RunKind::game, 0},
        {{"--check"}, RunKind::check, 0},
        {{"--map", "plan.png"}, RunKind::map, 0},
    };
    for (const Case& c : cases) {
        // The output is caught and dropped. googletest allows one capture of each stream at a
        // time, so both must be closed again before the next row.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        ::Run run = power_on_with(c.words);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        std::string words = testing::PrintToString(c.words);
        EXPECT_EQ(run.kind(), c.kind) << words;
        if (c.kind == RunKind::ended) {
            EXPECT_EQ(run.status(), c.status) << words;
        }
        if (run.kind() != RunKind::ended) {
            EXPECT_EQ(run.power_off(0), 0) << words;
        }
    }
}

TEST(Run, EachRunHasHooksOfItsOwnAndItsHandleEndsIt) {
    ScratchDir dir;
    dir.write("track", "0\n0\n");
    int first = 0, second = 0;
    {
        ::Run run = power_on_with({"--headless", "--frames", "1000"});
        ASSERT_EQ(run.kind(), RunKind::game);
        EXPECT_TRUE(run.hooks().empty());
        run.hooks().add(std::make_unique<CountingHook>(&first));
        // Ended from outside after frame 5: Esc goes in before frame 6 reads the keys.
        const RunEnd end = run.end();
        std::vector<std::uint8_t> keys;
        // service is told how many frames have been shown, so the calls run from 1 to 5 and the
        // hook counts five.
        for (unsigned long long shown = 0; shown < 5; ++shown) {
            machine_host().show(machine_screen(), true);
            machine_host().service(shown + 1, keys);
        }
        // keys gathers the bytes of all the calls. The limit of 1000 frames is far off, so an Esc
        // can only come from the handle.
        EXPECT_EQ(std::count(keys.begin(), keys.end(), 0x01), 0);
        end.as_esc();
        // The count is still 5: the Esc has to come at the next call, without another frame being
        // shown.
        machine_host().service(5, keys);
        EXPECT_EQ(std::count(keys.begin(), keys.end(), 0x01), 1);
        run.power_off(0);
    }
    ::Run run = power_on_with({"--headless", "--frames", "1000"});
    EXPECT_TRUE(run.hooks().empty()) << "a run's hooks are its own";
    run.hooks().add(std::make_unique<CountingHook>(&second));
    // One frame in the second run: first must stay at 5, which shows that the old hook is no
    // longer told.
    machine_host().show(machine_screen(), true);
    run.power_off(0);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 1);
}

}   // namespace
