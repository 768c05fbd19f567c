// The seeds of the extras' fuzz targets and every input they ever found a
// fault with (tests/extras/regressions/<target>/), replayed through the
// targets' own code (fuzz/extras_harness.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/extras_harness.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct Input {
    std::string target;   // check, trace or ghost
    fs::path path;
};

std::vector<Input> inputs() {
    std::vector<Input> all;
    for (const char* target : {"check", "trace", "ghost"})
        for (const fs::path& dir : {fs::path(HOVERPAD_SOURCE_DIR) / "tests/extras/regressions" / target,
                                    fs::path(HOVERPAD_SOURCE_DIR) / "fuzz/corpus" / target}) {
            std::error_code none;
            std::vector<fs::path> files;
            for (const auto& e : fs::directory_iterator(dir, none))
                if (e.is_regular_file()) files.push_back(e.path());
            std::sort(files.begin(), files.end());
            for (const fs::path& f : files) all.push_back({target, f});
        }
    return all;
}

class ExtrasFuzzInput : public testing::TestWithParam<Input> {};

TEST_P(ExtrasFuzzInput, KeepsItsPromises) {
    ScratchDir dir;
    std::ifstream in(GetParam().path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    testing::internal::CaptureStdout();   // the loader's messages
    const std::string& target = GetParam().target;
    std::string broken = target == "check"   ? fuzz_harness::run_check_input(bytes, data.size())
                         : target == "trace" ? fuzz_harness::run_trace_input(bytes, data.size())
                                             : fuzz_harness::run_ghost_input(bytes, data.size());
    testing::internal::GetCapturedStdout();
    far_heap_reset();
    EXPECT_EQ(broken, "") << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Replayed, ExtrasFuzzInput, testing::ValuesIn(inputs()), [](const auto& info) {
    std::string name = info.param.target + "_" + info.param.path.filename().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

}  // namespace
