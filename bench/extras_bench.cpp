// The extras' view, a frame per call along the drive: --detail 1, 4 and 8,
// and 4 with the widescreen columns of a 16:9 display, on the default track
// and the 200-wall track. (scripts/callgrind counts its instructions.)
#include <benchmark/benchmark.h>

#include <string>

#include "extras/wide_view.h"
#include "platform/host/present/frame_hook.h"
#include "support.h"

namespace {

void wide(benchmark::State& state, const std::string& track, int detail, bool widescreen) {
    drive_states(track);
    Game& game = loaded_game(track);
    const std::vector<Player>& drive = drive_states(track);
    WideView view;
    size_wide_view(&view, detail, widescreen ? side_columns(dump_shape, detail) : 0);
    std::size_t i = 0;
    for (auto _ : state) {
        draw_wide_view(&view, &game, drive[i++ % drive.size()]);
        benchmark::DoNotOptimize(view.pixels[0]);
        benchmark::ClobberMemory();
    }
    state.counters["columns"] = view.width;
}

const int registered = [] {
    for (const char* track : {"default", "big"}) {
        std::string t = track;
        for (int detail : {1, 4, 8})
            benchmark::RegisterBenchmark(("wide_view/" + t + "/detail" + std::to_string(detail)).c_str(),
                                         [t, detail](benchmark::State& s) { wide(s, t, detail, false); });
        benchmark::RegisterBenchmark(("wide_view/" + t + "/detail4_widescreen").c_str(),
                                     [t](benchmark::State& s) { wide(s, t, 4, true); });
    }
    return 0;
}();

}   // namespace
