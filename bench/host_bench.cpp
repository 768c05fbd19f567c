// The window host's part of a frame: showing the finished picture. The
// whole present through the real host (a copy of the screen, the palette
// conversion, the texture upload, the scaled copies, the present) with
// whatever video driver SDL finds, the dummy one when there is no display;
// and the palette conversion alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "bench/support.h"
#include "display/video.h"
#include "game/game.h"
#include "platform/host_sdl.h"
#include "platform/machine.h"

namespace {

// A frame of the default track as the game draws it, and the DAC it plays in.
Screen game_screen() {
    Game& game = loaded_game("default");
    game.player = drive_states("default")[60];
    std::memset(double_buffer, 16, 32000);
    std::memset(double_buffer + 32000, 2, 32000);
    view_step(&game);
    return Screen{double_buffer, machine().dac, 0x13};
}

void sdl_present(benchmark::State& state) {
    Screen screen = game_screen();
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    Options options;
    options.scale = 3;   // a 960x720 window, the same on every desktop
    std::string error;
    std::unique_ptr<Host> host = make_sdl_host(options, {}, error);
    if (!host) {
        state.SkipWithError(error.c_str());
        return;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    for (auto _ : state) host->show(screen, true);
    state.SetLabel(std::string("video driver ") + (driver ? driver : "?"));
    host.reset();
}

// The conversion SdlHost::upload_picture makes before it uploads: each
// index through the DAC, six bits a component widened to eight. It is not a
// function of its own in the host, so its loop is written out here.
void palette_conversion(benchmark::State& state) {
    Screen screen = game_screen();
    std::vector<std::uint32_t> texels(320 * 200);
    for (auto _ : state) {
        std::uint32_t colour[256];
        for (int i = 0; i < 256; ++i) {
            std::uint32_t r = (screen.dac[i][0] << 2) | (screen.dac[i][0] >> 4);
            std::uint32_t g = (screen.dac[i][1] << 2) | (screen.dac[i][1] >> 4);
            std::uint32_t b = (screen.dac[i][2] << 2) | (screen.dac[i][2] >> 4);
            colour[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
        for (int y = 0; y < 200; ++y) {
            std::uint32_t* row = texels.data() + y * 320;
            const std::uint8_t* from = screen.pixels + y * 320;
            for (int x = 0; x < 320; ++x) row[x] = colour[from[x]];
        }
        benchmark::DoNotOptimize(texels.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(sdl_present)->Unit(benchmark::kMicrosecond);
BENCHMARK(palette_conversion)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
