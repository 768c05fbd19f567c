// The keys every host is given from outside its keyboard: the script's
// bytes before their frame reads the keys, and one Esc to end the run.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <csignal>

#include "platform/host/run/scripted_keys.h"
#include "platform/host/run/stop_signals.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes due(ScriptedKeys& keys, unsigned long long frames_shown) {
    Bytes out;
    keys.due(frames_shown, out);
    return out;
}

TEST(ScriptedKeys, FrameFsBytesComeAfterFrameFMinusOneWasShown) {
    ScriptedKeys keys({{1, 0x48}, {3, 0xE0}, {3, 0x4D}, {3, 0xC8}, {7, 0x50}}, 0);
    EXPECT_EQ(due(keys, 0), Bytes({0x48}));
    EXPECT_EQ(due(keys, 0), Bytes());   // each byte once
    EXPECT_EQ(due(keys, 1), Bytes());
    EXPECT_EQ(due(keys, 2), Bytes({0xE0, 0x4D, 0xC8}));
    EXPECT_EQ(due(keys, 9), Bytes({0x50}));   // late, but not lost
}

// --frames N: Esc before frame N reads the keys, after the script's bytes for it.
TEST(ScriptedKeys, TheLastFramesEscFollowsItsScriptBytesOnce) {
    struct Case {
        unsigned long long last_frame, frames_shown;
        Bytes first, again;
    } cases[] = {
        {1, 0, {0x01}, {}},       {3, 1, {}, {0x1E, 0x01}},
        {3, 2, {0x1E, 0x01}, {}}, {3, 5, {0x1E, 0x01}, {}},   // a service point skipped over frame 3 still ends the run
        {0, 2, {0x1E}, {}},   // no --frames: no Esc of ours
    };
    for (const Case& c : cases) {
        ScriptedKeys keys({{3, 0x1E}}, c.last_frame);
        EXPECT_EQ(due(keys, c.frames_shown), c.first) << c.last_frame << " " << c.frames_shown;
        EXPECT_EQ(due(keys, c.frames_shown + 1), c.again) << c.last_frame << " " << c.frames_shown;
    }
}

TEST(ScriptedKeys, PressEscEndsTheRunAtTheNextServicePointOnce) {
    ScriptedKeys keys({{2, 0x48}}, 0);
    EXPECT_EQ(due(keys, 0), Bytes());
    keys.press_esc();
    EXPECT_EQ(due(keys, 1), Bytes({0x48, 0x01}));
    keys.press_esc();
    EXPECT_EQ(due(keys, 1), Bytes());

    ScriptedKeys ended({}, 1);
    EXPECT_EQ(due(ended, 0), Bytes({0x01}));
    ended.press_esc();   // --frames has sent it already
    EXPECT_EQ(due(ended, 1), Bytes());
}

// A host whose keyboard sends one byte at every service point.
class TypingHost : public BareHost {
public:
    void service(unsigned long long, std::vector<std::uint8_t>& keys) override { keys.push_back(0x39); }
};

TEST(ScriptedHost, TheScriptsBytesGoAheadOfTheHostsOwn) {
    ScriptedHost host(std::make_unique<TypingHost>(), ScriptedKeys({{1, 0x48}}, 2));
    Bytes out;
    host.service(0, out);
    host.service(1, out);
    EXPECT_EQ(out, Bytes({0x48, 0x39, 0x01, 0x39}));
}

// A stop signal is only noted; Esc goes in at the next service point, once,
// and a second signal would then take its default action.
TEST(ScriptedHost, AStopSignalPressesEscAtTheNextServicePoint) {
    stop_signals_install();
    ScriptedHost host(std::make_unique<BareHost>(), ScriptedKeys({{5, 0x48}}, 0));
    Bytes out;
    host.service(0, out);
    EXPECT_EQ(out, Bytes());
    std::raise(SIGTERM);
    EXPECT_EQ(stop_signal_caught(), SIGTERM);
    host.service(1, out);
    host.service(2, out);
    EXPECT_EQ(out, Bytes({0x01}));
    struct sigaction now;
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
        ASSERT_EQ(sigaction(s, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << s;
    }
}

}   // namespace
