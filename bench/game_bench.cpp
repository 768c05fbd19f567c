// The game's own work, per call: the view step and the motion step on the
// default track, the 200-wall track, ring tracks of 200, 2,000 and 32,767
// walls, the dense ring and long walls over -500 to 500 (32,767 of 20, 100
// and 1,000 units, 10,000 of 300; tools/ring_track.h), the plain wall-by-wall steps and the batch alone beside the
// game's own (the grid); the ray search alone on each kernel; the PCX
// loader in mode 2; the whole start-up loading, of the default content and
// of the 32,767-wall ring.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "assets/pcx.h"
#include "assets/track.h"
#include "display/video.h"
#include "game/camera.h"
#include "game/game.h"
#include "game/view.h"
#include "maths/trig.h"
#include "platform/pc/machine.h"
#include "render/ray_search.h"
#include "render/wall_batch.h"
#include "render/wall_grid.h"
#include "support.h"


namespace {

Game& use_track(const std::string& track) {
    drive_states(track);
    return loaded_game(track);   // and num_walls with it
}

// The steps through the grid on every track, and with the batch alone by
// the fastest kernel (the game's search before the grid).
template <void (*Step)(Game*), RayKernel Kernel>
void with_kernel(Game* game) {
    RayKernel k = Kernel;
    if (k == RayKernel::avx2 && !ray_kernel_available(k)) k = RayKernel::sse2;
    choose_ray_kernel(k);
    Step(game);
    choose_ray_kernel(RayKernel::automatic);
}

void view(benchmark::State& state, const std::string& track, void (*step)(Game*)) {
    Game& game = use_track(track);
    const std::vector<Player>& drive = drive_states(track);
    std::size_t i = 0;
    for (auto _ : state) {
        game.player = drive[i++ % drive.size()];
        step(&game);
        benchmark::DoNotOptimize(game.depth_row[160]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 320 * num_walls);   // ray-wall tests
    state.counters["walls"] = num_walls;
}

void motion(benchmark::State& state, const std::string& track, void (*step)(Game*)) {
    Game& game = use_track(track);
    const std::vector<Player>& drive = drive_states(track);
    std::size_t i = 0;
    for (auto _ : state) {
        Player p = drive[i++ % drive.size()];
        p.speed = 1.0;   // moving: the three probes are cast
        game.player = p;
        step(&game);
        benchmark::DoNotOptimize(game.player.speed);
    }
    state.SetItemsProcessed(state.iterations() * 3 * num_walls);
}

// The search of one view ray alone, the 320 rays of a frame from one place:
// through all walls by each kernel (the reference: the wall-by-wall loop),
// and as the view step makes it, through the walls on the ray's side of the
// camera (by the chosen kernel).
void search(benchmark::State& state, const std::string& track, RayKernel kernel, bool by_side) {
    if (!ray_kernel_available(kernel)) {
        state.SkipWithError("this processor has no such kernel");
        return;
    }
    Game& game = use_track(track);
    const WallBatch* batch = game_wall_batch(&game);
    const Player& p = drive_states(track)[40];
    const Camera camera = camera_behind(p);
    const double cx = camera.x, cy = camera.y;
    double dx[320], dy[320];
    for (int i = -160; i <= 159; ++i) ray_direction_at(ray_offset_angle(i, 1), p.heading, &dx[i + 160], &dy[i + 160]);
    static WallSides sides;
    split_wall_batch(batch, cx, &sides);
    if (kernel == RayKernel::grid) choose_ray_kernel(RayKernel::grid);   // on every track
    for (auto _ : state)
        for (int c = 0; c < 320; ++c)
            benchmark::DoNotOptimize(
                by_side ? nearest_by_side_with(kernel, &sides, cy, dx[c], dy[c], nearest_above, nearest_start).wall
                : kernel == RayKernel::grid
                    ? nearest_wall_searched(&game, cx, cy, dx[c], dy[c], nearest_above, nearest_start).wall
                    : nearest_in_batch_with(kernel, batch, cx, cy, dx[c], dy[c], nearest_above, nearest_start).wall);
    state.SetItemsProcessed(state.iterations() * 320 * num_walls);
    if (kernel != RayKernel::grid) return;
    // What the grid's walk costs a ray: cells visited, walls tested.
    double cells = 0, tested = 0;
    for (int c = 0; c < 320; ++c) {
        nearest_wall_searched(&game, cx, cy, dx[c], dy[c], nearest_above, nearest_start);
        cells += last_grid_walk().cells;
        tested += last_grid_walk().walls;
    }
    choose_ray_kernel(RayKernel::automatic);
    state.counters["cells_a_ray"] = cells / 320;
    state.counters["walls_a_ray"] = tested / 320;
}

void pcx_mode2(benchmark::State& state) {
    use_track("default");
    in_dir(track_dir("default"), [&] {
        for (auto _ : state) {
            PCX_LoadandShow("walls1.pcx", 2);
            benchmark::DoNotOptimize(double_buffer[0]);
        }
    });
}

// The whole start-up loading: colour cube, clear, track and seven textures,
// sprite sheet and the five hoverpad frames, and the walls laid out for the
// search.
void start_up(benchmark::State& state, const std::string& track) {
    use_track("default");
    auto game = std::make_unique<Game>();
    in_dir(track_dir(track), [&] {
        QuietStdout quiet;
        for (auto _ : state) {
            start_up_loading(game.get());
            state.PauseTiming();
            release_loaded_blocks(game.get());
            state.ResumeTiming();
        }
    });
    use_track("default");   // the loader's counts back as that game's
}

const int registered = [] {
    for (const char* track : {"default", "big", "ring_200", "ring_2000", "ring_32767", "dense_ring_32767",
                              "long_20_32767", "long_100_32767", "long_1000_32767", "long_300_10000"}) {
        std::string t = track;
        benchmark::RegisterBenchmark(("view_step/" + t + "/reference").c_str(),
                                     [t](benchmark::State& s) { view(s, t, view_step_reference); });
        benchmark::RegisterBenchmark(("view_step/" + t + "/batch").c_str(),
                                     [t](benchmark::State& s) { view(s, t, with_kernel<view_step, RayKernel::avx2>); });
        benchmark::RegisterBenchmark(("view_step/" + t + "/grid").c_str(),
                                     [t](benchmark::State& s) { view(s, t, with_kernel<view_step, RayKernel::grid>); });
        benchmark::RegisterBenchmark(("view_step/" + t + "/fast").c_str(),
                                     [t](benchmark::State& s) { view(s, t, view_step); });
        benchmark::RegisterBenchmark(("motion_step/" + t + "/reference").c_str(),
                                     [t](benchmark::State& s) { motion(s, t, motion_step_reference); });
        benchmark::RegisterBenchmark(("motion_step/" + t + "/batch").c_str(), [t](benchmark::State& s) {
            motion(s, t, with_kernel<motion_step, RayKernel::avx2>);
        });
        benchmark::RegisterBenchmark(("motion_step/" + t + "/grid").c_str(), [t](benchmark::State& s) {
            motion(s, t, with_kernel<motion_step, RayKernel::grid>);
        });
        benchmark::RegisterBenchmark(("motion_step/" + t + "/fast").c_str(),
                                     [t](benchmark::State& s) { motion(s, t, motion_step); });
        for (RayKernel k : ray_kernels)
            benchmark::RegisterBenchmark(("ray_search/" + t + "/" + ray_kernel_name(k)).c_str(),
                                         [t, k](benchmark::State& s) { search(s, t, k, false); });
        benchmark::RegisterBenchmark(("ray_search/" + t + "/by_side").c_str(),
                                     [t](benchmark::State& s) { search(s, t, chosen_ray_kernel(), true); });
    }
    benchmark::RegisterBenchmark("pcx_load/mode2", pcx_mode2);
    for (const char* track : {"default", "ring_32767"}) {
        std::string t = track;
        benchmark::RegisterBenchmark(("start_up/" + t).c_str(), [t](benchmark::State& s) {
            start_up(s, t);
        })->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

}   // namespace

BENCHMARK_MAIN();
