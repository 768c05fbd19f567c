// The window host's part of a frame: showing the finished picture. The
// whole present through the real host (a copy of the screen, then the
// scaler into the window's image or the texture upload and scaled copies,
// and the present) with whatever video driver SDL finds, the dummy one when
// there is no display; the same frame again, which the host leaves out;
// the picture scaler alone at a few sizes; and the palette conversion alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "display/video.h"
#include "game/camera.h"
#include "game/game.h"
#include "platform/host/present/dac_pixels.h"
#include "platform/host/present/picture_scaler.h"
#include "platform/host/present/window_layout.h"
#include "platform/host/sdl/host_sdl.h"
#include "platform/pc/machine.h"
#include "support.h"

namespace {

// A frame of the default track as the game draws it, and the DAC it plays in.
Screen game_screen() {
    Game& game = loaded_game("default");
    game.player = drive_states("default")[60];
    fill_sky_and_ground(double_buffer, screen_width, screen_height);
    view_step(&game);
    return Screen{double_buffer, machine().dac, 0x13};
}

// changing: each frame differs from the last by a pixel, as frames in play
// do; otherwise the same frame is shown again and again.
void present(benchmark::State& state, bool changing) {
    Screen screen = game_screen();
    std::vector<std::uint8_t> other(screen.pixels, screen.pixels + pc_screen_size);
    other[0] ^= 1;
    const Screen frames[2] = {screen, Screen{other.data(), screen.dac, screen.mode}};
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    Options options;
    options.scale = 3;   // a 960x720 window, the same on every desktop
    std::string error;
    FrameHooks hooks;
    std::unique_ptr<Host> host = make_sdl_host(options, hooks, error);
    if (!host) {
        state.SkipWithError(error.c_str());
        return;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    std::size_t n = 0;
    for (auto _ : state) host->show(frames[changing ? n++ & 1 : 0], true);
    state.SetLabel(std::string("video driver ") + (driver ? driver : "?"));
    host.reset();
}

void sdl_present(benchmark::State& state) { present(state, true); }
void sdl_present_unchanged(benchmark::State& state) { present(state, false); }

// The scaler into a window of the given size, as the host lays it out.
void picture_scaler(benchmark::State& state) {
    Screen screen = game_screen();
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    PictureLayout l = picture_layout(w, h, false, false);
    PictureScaler scaler;
    scaler.plan(l.width, l.height, l.factor_x, l.factor_y, l.sharp);
    std::vector<std::uint32_t> window(static_cast<std::size_t>(w) * h);
    for (auto _ : state) {
        scaler.draw(screen.pixels, screen.dac, PixelPacking{}, window.data() + l.y * w + l.x, w * 4);
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
}

// The extras' sharp picture (arg 0: 4 or 8, the detail) into a 1920x1080
// window, by each kernel the processor runs (arg 1, scaler_kernels' order).
void sharp_picture_scaler(benchmark::State& state) {
    const int detail = static_cast<int>(state.range(0));
    const ScalerKernel kernel = scaler_kernels[state.range(1)];
    if (!scaler_kernel_available(kernel)) {
        state.SkipWithError("this processor does not run the kernel");
        return;
    }
    const int sw = 320 * detail, sh = 200 * detail, w = 1920, h = 1080;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(sw) * sh);
    std::uint32_t s = 1;
    for (std::uint8_t& p : pixels) p = static_cast<std::uint8_t>((s = s * 1664525u + 1013904223u) >> 24);
    Screen screen = game_screen();
    PictureLayout l = picture_layout(w, h, false, false);
    PictureScaler scaler(kernel);
    scaler.plan(l.width, l.height, l.factor_x, l.factor_y, l.sharp, sw, sh);
    std::vector<std::uint32_t> window(static_cast<std::size_t>(w) * h);
    for (auto _ : state) {
        scaler.draw(pixels.data(), screen.dac, PixelPacking{}, window.data() + l.y * w + l.x, w * 4);
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(scaler_kernel_name(kernel));
}

// The conversion the window's texture path makes before it uploads: each
// index through the DAC, six bits a component widened to eight.
void palette_conversion(benchmark::State& state) {
    Screen screen = game_screen();
    std::vector<std::uint32_t> texels(pc_screen_size);
    for (auto _ : state) {
        screen_pixels(screen, PixelPacking{}, texels.data(), pc_screen_width * 4);
        benchmark::DoNotOptimize(texels.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(sdl_present)->Unit(benchmark::kMicrosecond);
BENCHMARK(sdl_present_unchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(picture_scaler)
    ->Args({640, 480})
    ->Args({960, 720})
    ->Args({1000, 400})
    ->Args({1280, 960})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(sharp_picture_scaler)
    ->ArgsProduct({{4, 8}, {1, 2, 3, 4}})   // reference, sse2, avx2, avx512
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(palette_conversion)->Unit(benchmark::kMicrosecond);

}   // namespace
