// Every input the fuzzers ever found a fault with, kept in
// tests/assets/regressions/<target>/, replayed through the fuzz targets' own
// code (fuzz/harness.h); the seed corpora (fuzz/corpus/<target>/) go through
// it as well. Under the sanitizer build a crash, bad access, undefined
// behaviour or leak is reported as the fuzzer reported it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "support/fuzz_inputs.h"

namespace {

namespace fs = std::filesystem;

// A directory of its own for one input, made current while it lives. (The
// parameterized suite's name holds a '/', which ScratchDir would make a
// directory of, left behind.)
class InputDir {
public:
    InputDir() : previous_(fs::current_path()) {
        std::string pattern = (fs::temp_directory_path() / "hoverpad-fuzz-input-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a directory under /tmp");
        path_ = pattern;
        fs::current_path(path_);
    }
    ~InputDir() {
        fs::current_path(previous_);
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }

private:
    fs::path previous_, path_;
};

class LoaderFuzzInput : public testing::TestWithParam<FuzzInput> {};

TEST_P(LoaderFuzzInput, LoadsWithoutAFault) {
    InputDir dir;
    const std::string data = fuzz_input_bytes(GetParam());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    testing::internal::CaptureStdout();   // the loaders' messages
    std::string broken = GetParam().target == "pcx" ? fuzz_harness::run_pcx_input(bytes, data.size(), "picture.pcx")
                                                    : fuzz_harness::run_track_input(bytes, data.size());
    testing::internal::GetCapturedStdout();
    far_heap_reset();
    EXPECT_EQ(broken, "") << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Replayed, LoaderFuzzInput,
                         testing::ValuesIn(fuzz_inputs({"pcx", "track"}, "tests/assets/regressions")), fuzz_input_name);

// The mode byte of a PCX input reaches all three kinds of mode.
TEST(FuzzHarness, TheFirstByteOfAPcxInputPicksTheMode) {
    const std::pair<std::uint8_t, std::int16_t> cases[] = {
        {0x00, 1}, {0x01, 2}, {0x02, 0}, {0x05, 3}, {0x80, 126}, {0x81, 1}, {0x82, 2}, {0xFF, 1},
    };
    for (const auto& [first, mode] : cases) EXPECT_EQ(fuzz_harness::pcx_mode(first), mode) << int(first);
}

// The split of a track input into its files, as the harness documents it.
TEST(FuzzHarness, SplitsATrackInputAtTheSeparators) {
    const std::string data = "1\na.pcx 0 0 1 1\n0\n@@PCX@@first@@PCX@@second@@PCX@@still second";
    auto in = fuzz_harness::split_track_input(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    EXPECT_EQ(in.track, "1\na.pcx 0 0 1 1\n0\n");
    ASSERT_EQ(in.pictures.size(), 2u);
    EXPECT_EQ(in.pictures[0], "first");
    EXPECT_EQ(in.pictures[1], "second@@PCX@@still second");

    const std::string alone = "0\n0\n";
    in = fuzz_harness::split_track_input(reinterpret_cast<const std::uint8_t*>(alone.data()), alone.size());
    EXPECT_EQ(in.track, alone);
    EXPECT_TRUE(in.pictures.empty());
}

}   // namespace
