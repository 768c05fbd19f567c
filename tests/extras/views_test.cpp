// The views' frame hook as the hosts use it: told of each game frame, asked
// for the picture at a moment between the last two and for a display's
// shape; the game's own frame where nothing differs from it, and never a
// change to the game.
#include <gtest/gtest.h>

#include <cstring>

#include "drive.h"
#include "extras/between_frames.h"
#include "extras/views.h"
#include "extras/wide_view.h"

namespace {

Game game;

bool same_picture(const Picture& p, const WideView& v) {
    return p.width == v.width && p.height == v.height && std::memcmp(p.pixels, v.pixels.data(), v.pixels.size()) == 0;
}

TEST(ViewHook, BeforeTheFirstGameFrameTheScreenAsItIs) {
    std::uint8_t pixels[64000] = {};
    std::uint8_t dac[256][3] = {};
    Screen screen{pixels, dac, 0x13};
    Picture below{pixels, 320, 200};
    auto hook = make_view_hook(&game, 4, true);
    Picture p = hook->compose(screen, below, 1.0, dump_shape);
    EXPECT_EQ(p.pixels, pixels);
    EXPECT_EQ(p.width, 320);
}

TEST(ViewHook, PicturesBetweenTheLastTwoGameFrames) {
    auto sharp = make_view_hook(&game, 2, false);
    auto plain = make_view_hook(&game, 1, false);
    auto wide = make_view_hook(&game, 2, true);
    WideView view, wide_view;
    size_wide_view(&view, 2, 0);
    size_wide_view(&wide_view, 2, side_columns(dump_shape, 2));
    Player previous{};
    unsigned long long differing = 0;
    run_drive(default_drive, &game, [&](const Game& g, const Screen& screen, unsigned long long frame) {
        for (FrameHook* h : {sharp.get(), plain.get(), wide.get()}) h->frame_shown();
        if (frame % 20 == 0) {
            Game before;
            std::memcpy(&before, &g, sizeof before);
            const Picture below{screen.pixels, 320, 200};
            // Detail 1 at the game frame itself: the game's own picture.
            EXPECT_EQ(plain->compose(screen, below, 1.0, 1.6).pixels, screen.pixels);
            // Detail 1 between frames, detail 2 anywhere: drawn for the player there.
            for (double t : {0.0, 0.25, 1.0}) {
                Player p = player_between(previous, g.player, t);
                draw_wide_view(&view, &g, p);
                if (!same_picture(sharp->compose(screen, below, t, 1.6), view) && differing++ < 3)
                    ADD_FAILURE() << "frame " << frame << " at " << t;
            }
            draw_wide_view(&wide_view, &g, g.player);
            if (!same_picture(wide->compose(screen, below, 1.0, dump_shape), wide_view) && differing++ < 3)
                ADD_FAILURE() << "frame " << frame << " widescreen";
            Picture between = plain->compose(screen, below, 0.5, 1.6);
            EXPECT_EQ(between.width, 320);
            EXPECT_NE(between.pixels, screen.pixels);
            EXPECT_EQ(std::memcmp(&before, &g, sizeof before), 0) << "the game changed at frame " << frame;
        }
        previous = g.player;
    });
    EXPECT_EQ(differing, 0u);
}

}   // namespace
