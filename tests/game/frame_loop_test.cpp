// The whole run on the headless machine: what each frame shows, and how the
// run ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "game/game.h"
#include "platform/pc/machine.h"
#include "support/keyed_host.h"
#include "support/scratch_dir.h"

namespace {

using Film = std::vector<std::vector<std::uint8_t>>;

// Keeps a copy of every frame shown.
class FilmingHost : public BareHost {
public:
    explicit FilmingHost(Film* film) : film_(film) {}
    void show(const Screen& s, bool frame) override {
        if (frame) film_->emplace_back(s.pixels, s.pixels + pc_screen_size);
    }

private:
    Film* film_;
};

// The headless machine, filming, with these keys.
void film_with(std::vector<TestKey> script, unsigned long long last_frame, Film& film) {
    machine_reset(std::make_unique<KeyedHost>(std::make_unique<FilmingHost>(&film), std::move(script), last_frame));
}

Game game;

TEST(FrameLoop, SkyOverGroundUntilTheFrameThatSeesEsc) {
    ScratchDir dir;
    dir.write("track", "0\n0\n");
    Film film;
    // Esc goes down before frame 4 reads the keys.
    film_with({{4, 0x01}}, 0, film);
    std::int16_t result = game_main(&game);
    EXPECT_NE(result, 0);
    EXPECT_EQ(machine().mode, 0x03);   // back in text mode
    ASSERT_EQ(film.size(), 4u);   // the frame in which Esc was seen is shown
    for (const auto& frame : film) {
        for (int x = 0; x < 320; ++x) {
            ASSERT_EQ(frame[99 * 320 + x], 16) << x;
            ASSERT_EQ(frame[100 * 320 + x], 2) << x;
        }
    }
    EXPECT_EQ(game.quit, 1);
    EXPECT_EQ(pc_get_vector(9), &bios_keyboard_handler);   // the keyboard is given back
}

TEST(FrameLoop, AMissingTrackEndsTheRunInGraphicsMode) {
    ScratchDir dir;
    Film film;
    film_with({}, 1, film);
    testing::internal::CaptureStdout();
    std::int16_t result = game_main(&game);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(out, "Couldn't open track");
    EXPECT_EQ(machine().mode, 0x13);   // the message stays on the screen
    EXPECT_TRUE(film.empty());
    EXPECT_EQ(pc_get_vector(9), &bios_keyboard_handler);   // never hooked
}

}   // namespace
