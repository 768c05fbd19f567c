// The front door's hold of a race, over a bare PC's virtual clock with
// scripted keys: the game sees no time pass in a pause, and receives no
// byte of the keys that made or ended it; what is pressed in the countdown
// arrives when the clock starts.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/host/menu/front_door.h"
#include "platform/host/run/scripted_keys.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Door {
    explicit Door(std::vector<KeyEvent> script) {
        auto scripted = std::make_unique<ScriptedHost>(std::make_unique<BareHost>(), ScriptedKeys(script, 0));
        keys = &scripted->keys();
        door = std::make_unique<FrontDoorHost>(std::move(scripted), keys, nullptr, true);
    }
    Bytes service(unsigned long long frames_shown) {
        Bytes out;
        door->service(frames_shown, out);
        return out;
    }
    ScriptedKeys* keys;
    std::unique_ptr<FrontDoorHost> door;
};

TEST(FrontDoor, APauseHoldsTheGameAndItsClock) {
    // P at frame 3 for 5 frames of the timeline, an arrow pressed meanwhile and let go.
    Door d({{3, 0x19},
            {3, 0x99},
            {5, 0xE0},
            {5, 0x48},
            {6, 0xE0},
            {6, 0xC8},
            {8, 0x19},
            {8, 0x99},
            {9, 0x1C},
            {20, 0x01}});
    d.door->race_starting(KeyBindings(), true, false);
    EXPECT_EQ(d.service(1), Bytes());
    const std::uint16_t before = d.door->tick_now();
    EXPECT_EQ(d.service(2), Bytes());   // held here until the second P
    EXPECT_EQ(d.door->tick_now(), before);
    EXPECT_EQ(d.service(3), Bytes({0x1C}));   // frame 4 of the race: the script's 9
}

TEST(FrontDoor, ThePauseMenusQuitEndsTheRaceWithEsc) {
    // Esc, up to QUIT, Enter; then the game's last frame takes no more.
    Door d({{2, 0x01}, {3, 0x81}, {4, 0xE0}, {4, 0x48}, {4, 0xE0}, {4, 0xC8}, {5, 0x1C}, {5, 0x9C}, {6, 0x48}});
    d.door->race_starting(KeyBindings(), true, false);
    EXPECT_EQ(d.service(1), Bytes({0x01}));
    EXPECT_EQ(d.door->after_race(), AfterRace::quit);
    EXPECT_TRUE(d.door->chosen_in_race());
    EXPECT_EQ(d.service(2), Bytes());
}

TEST(FrontDoor, KeysPressedInTheCountdownArriveWhenItEnds) {
    Door d({{1, 0xE0}, {1, 0x48}, {20, 0x11}, {100, 0x01}});
    d.door->race_starting(KeyBindings(), true);
    EXPECT_EQ(d.service(0), Bytes({0xE0, 0x48}));   // frame 1 reads the keys before the countdown
    EXPECT_EQ(d.service(1), Bytes({0xE0, 0x48}));   // W, pressed in the countdown: the up arrow
}

}   // namespace
