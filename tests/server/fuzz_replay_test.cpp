// The seeds of the server's fuzz targets and every input they ever found a
// fault with (tests/server/regressions/TARGET/), replayed through the
// targets' own code (fuzz/server_harness.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server_harness.h"
#include "support/fuzz_inputs.h"
#include "support/scratch_dir.h"

namespace {

class ServerFuzzInput : public testing::TestWithParam<FuzzInput> {};

TEST_P(ServerFuzzInput, KeepsItsPromises) {
    ScratchDir dir;
    namespace fs = std::filesystem;
    fs::create_directories("site/sub");
    std::ofstream("site/index.html") << "page\n";
    std::ofstream("site/sub/a.js") << "a\n";
    std::ofstream("outside") << "no\n";
    fs::create_symlink(fs::absolute("outside"), "site/out");
    const std::string data = fuzz_input_bytes(GetParam());
    EXPECT_EQ(fuzz_harness::run_request_input(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(),
                                              fs::canonical("site").string()),
              "")
        << GetParam().path;
}

class ReplayMessageFuzzInput : public testing::TestWithParam<FuzzInput> {};

TEST_P(ReplayMessageFuzzInput, KeepsItsPromises) {
    const std::string data = fuzz_input_bytes(GetParam());
    EXPECT_EQ(fuzz_harness::run_replay_input(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), "")
        << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Replayed, ReplayMessageFuzzInput,
                         testing::ValuesIn(fuzz_inputs({"replay"}, "tests/server/regressions")), fuzz_input_name);

INSTANTIATE_TEST_SUITE_P(Replayed, ServerFuzzInput,
                         testing::ValuesIn(fuzz_inputs({"request"}, "tests/server/regressions")), fuzz_input_name);

}   // namespace
