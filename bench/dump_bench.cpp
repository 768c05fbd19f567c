// What --dump costs a frame: a picture of the default track's drive encoded
// as PNG by the quick deflate (level 0) and at levels 1, 6 and 9, at --detail 1, 4 and 8 (dump_encode); and
// the whole dump of a frame, copied, encoded and written to a file in a
// scratch folder, by FrameDumper with no workers (encoded as shown) and
// with 1 and 2 (dump_frames; the time is the game's thread's, the frames
// before finish() included). (scripts/dump_bench times whole runs.)
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "extras/wide_view.h"
#include "platform/host/files/frame_dumper.h"
#include "platform/host/files/png_file.h"
#include "platform/pc/machine.h"
#include "support.h"

namespace {

// Pictures along the drive, as the views draw them at that detail.
const std::vector<std::vector<std::uint8_t>>& drive_pictures(int detail, int& width, int& height) {
    static std::vector<std::vector<std::uint8_t>> pictures[9];
    static int widths[9], heights[9];
    if (pictures[detail].empty()) {
        Game& game = loaded_game("default");
        const std::vector<Player>& drive = drive_states("default");
        WideView view;
        size_wide_view(&view, detail, 0);
        for (std::size_t i = 0; i < drive.size(); i += drive.size() / 24 + 1) {
            draw_wide_view(&view, &game, drive[i]);
            pictures[detail].push_back(view.pixels);
        }
        widths[detail] = view.width;
        heights[detail] = view.height;
    }
    width = widths[detail];
    height = heights[detail];
    return pictures[detail];
}

void dump_encode(benchmark::State& state, int detail, int level) {
    int width = 0, height = 0;
    const auto& pictures = drive_pictures(detail, width, height);
    std::vector<std::uint8_t> png;
    std::string why;
    std::size_t i = 0, bytes = 0;
    for (auto _ : state) {
        encode_screen_png({pictures[i++ % pictures.size()].data(), width, height}, machine().dac, level, png, why);
        bytes += png.size();
    }
    state.counters["file_kB"] = static_cast<double>(bytes) / 1000.0 / static_cast<double>(state.iterations());
}

void dump_frames(benchmark::State& state, int workers, int level) {
    int width = 0, height = 0;
    const auto& pictures = drive_pictures(1, width, height);
    char scratch[] = "/tmp/hoverpad-dump-bench.XXXXXX";
    if (!mkdtemp(scratch)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    std::string error;
    unsigned long long frame = 0;
    for (auto _ : state) {
        FrameDumper dumper(scratch, level, workers);
        for (const auto& picture : pictures)
            dumper.dump(++frame, {picture.data(), width, height}, machine().dac, error);
        dumper.finish(error);
    }
    state.SetItemsProcessed(static_cast<long long>(state.iterations() * pictures.size()));
    std::filesystem::remove_all(scratch);
}

const int registered = [] {
    for (int detail : {1, 4, 8})
        for (int level : {0, 1, 6, 9})
            benchmark::RegisterBenchmark(
                ("dump_encode/detail" + std::to_string(detail) + "/level" + std::to_string(level)).c_str(),
                [detail, level](benchmark::State& s) { dump_encode(s, detail, level); })
                ->Unit(benchmark::kMillisecond);
    for (int level : {0, 1, 6})
        for (int workers : {0, 1, 2})
            benchmark::RegisterBenchmark(
                ("dump_frames/level" + std::to_string(level) + "/workers" + std::to_string(workers)).c_str(),
                [workers, level](benchmark::State& s) { dump_frames(s, workers, level); })
                ->Unit(benchmark::kMillisecond);
    return 0;
}();

}   // namespace
