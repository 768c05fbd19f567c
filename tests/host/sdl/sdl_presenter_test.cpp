// The window's picture on SDL's dummy video driver, drawn by the scaler
// into the window's own image (SDL_RENDER_DRIVER=software): the picture in
// its rectangle, black bars around it, a resize laid out anew, text mode black.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/host/present/window_layout.h"
#include "platform/host/sdl/sdl_presenter.h"

namespace {

// Draws through a real SdlPresenter and counts the red pixels that reach the window's surface.
// Each test gets a new window from SetUp; it may resize it, lets settle hand the resulting events
// to the presenter, calls show, and then compares count_red with the rectangle picture_layout
// gives. The pixels are all colour 1 and only that DAC entry is not black, so red marks the
// picture and black the bars.
class DummyWindow : public testing::Test {
protected:
    void SetUp() override {
        // SDL reads these when it starts video and makes a renderer, so they are set first; the
        // final 1 overrides a value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        Options options;
        options.scale = 2;   // 640 x 480
        std::string error;
        presenter = std::make_unique<SdlPresenter>();
        ASSERT_TRUE(presenter->open(options, error)) << error;
        for (auto& entry : dac) entry[0] = entry[1] = entry[2] = 0;
        // 63 is the most a 6-bit DAC component holds, and count_red expects it as 255.
        dac[1][0] = 63;   // red
    }
    void TearDown() override {
        // The presenter goes first, while the SDL its window belongs to is still running.
        presenter.reset();
        SDL_Quit();
    }

    // After the events a resize makes have reached the presenter.
    void settle() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) presenter->event(event);
    }

    // Counts the window image's pixels inside and outside the rectangle that are red.
    void count_red(const PictureLayout& l, long& inside, long& outside) {
        SDL_Surface* s = SDL_GetWindowSurface(presenter->window());
        // A failed ASSERT leaves only this helper; the calling test goes on with its own zeros.
        ASSERT_NE(s, nullptr);
        inside = outside = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                // Pixels are read as 4 bytes each. Rows are pitch bytes apart, which may be more
                // than w * 4.
                Uint32 v =
                    *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4);
                Uint8 r, g, b;
                SDL_GetRGB(v, s->format, &r, &g, &b);
                bool red = r == 255 && g == 0 && b == 0;
                bool in = x >= l.x && x < l.x + l.width && y >= l.y && y < l.y + l.height;
                if (red) {
                    // A wrong colour inside the rectangle is not counted, so it shows as too small
                    // a total.
                    ++(in ? inside : outside);
                } else if (!in) {
                    ASSERT_EQ(r | g | b, 0) << "bar pixel " << x << "," << y;
                }
            }
    }

    std::unique_ptr<SdlPresenter> presenter;
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(pc_screen_size, 1);
    std::uint8_t dac[256][3];
};

TEST_F(DummyWindow, ThePictureFillsItsRectangleAndTheBarsStayBlack) {
    struct Size {
        int width, height;
    } sizes[] = {{640, 480}, {1000, 400}, {500, 700}};
    for (Size size : sizes) {
        SDL_SetWindowSize(presenter->window(), size.width, size.height);
        settle();
        presenter->show(Screen{pixels.data(), dac, 0x13});
        // The expected rectangle comes from the layout code itself: what is tested is that the
        // drawing keeps to it.
        PictureLayout l = picture_layout(size.width, size.height, false, false);
        long inside = 0, outside = 0;
        count_red(l, inside, outside);
        EXPECT_EQ(inside, long{l.width} * l.height) << size.width << "x" << size.height;
        EXPECT_EQ(outside, 0) << size.width << "x" << size.height;
    }
}

TEST_F(DummyWindow, TextModeIsBlackAndTheScreenShownIsKept) {
    presenter->show(Screen{pixels.data(), dac, 0x13});
    // Red is shown first and only the mode changes, so a picture left standing would be counted.
    presenter->show(Screen{pixels.data(), dac, 0x03});
    long inside = 0, outside = 0;
    count_red(picture_layout(640, 480, false, false), inside, outside);
    EXPECT_EQ(inside + outside, 0);
    EXPECT_EQ(presenter->shown().mode, 0x03);
    EXPECT_EQ(presenter->shown().pixels[pc_screen_size - 1], 1);
    EXPECT_EQ(presenter->shown().dac[1][0], 63);
}

}   // namespace
