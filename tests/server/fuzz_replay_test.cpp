// The seeds of the server's fuzz targets and every input they ever found a
// fault with (tests/server/regressions/TARGET/), replayed through the
// targets' own code (fuzz/server_harness.h).
#include <gtest/gtest.h>

#include "server_harness.h"
#include "support/fuzz_inputs.h"
#include "support/scratch_dir.h"

namespace {

// Replays stored fuzz inputs as ordinary tests, one for each input. Both suites load the bytes
// with fuzz_input_bytes, hand them to their harness function and compare its answer, naming the
// input's path on a mismatch; the request suite also builds a site first.
class ServerFuzzInput : public testing::TestWithParam<FuzzInput> {};

TEST_P(ServerFuzzInput, KeepsItsPromises) {
    // Declared first, so it is destroyed last, after the run and the site's path are done with.
    ScratchDir dir;
    const std::string site = fuzz_harness::make_request_site();
    const std::string data = fuzz_input_bytes(GetParam());
    EXPECT_EQ(fuzz_harness::run_request_input(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), site),
              "")
        << GetParam().path;
}

class ReplayMessageFuzzInput : public testing::TestWithParam<FuzzInput> {};

TEST_P(ReplayMessageFuzzInput, KeepsItsPromises) {
    const std::string data = fuzz_input_bytes(GetParam());
    // The size goes along because an input may hold NUL bytes.
    EXPECT_EQ(fuzz_harness::run_replay_input(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), "")
        << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Replayed, ReplayMessageFuzzInput,
                         testing::ValuesIn(fuzz_inputs({"replay"}, "tests/server/regressions")), fuzz_input_name);

INSTANTIATE_TEST_SUITE_P(Replayed, ServerFuzzInput,
                         testing::ValuesIn(fuzz_inputs({"request"}, "tests/server/regressions")), fuzz_input_name);

}   // namespace
