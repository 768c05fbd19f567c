// The seeds of the extras' fuzz targets and every input they ever found a
// fault with (tests/extras/regressions/<target>/), replayed through the
// targets' own code (fuzz/extras_harness.h), and those of the centre line
// reader of hoverpad-track-from, whose tracks the check must find clean
// (fuzz/centre_line_harness.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "centre_line_harness.h"
#include "extras_harness.h"
#include "support/fuzz_inputs.h"
#include "support/scratch_dir.h"

namespace {

class ExtrasFuzzInput : public testing::TestWithParam<FuzzInput> {};

TEST_P(ExtrasFuzzInput, KeepsItsPromises) {
    ScratchDir dir;
    const std::string data = fuzz_input_bytes(GetParam());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    testing::internal::CaptureStdout();   // the loader's messages
    const std::string& target = GetParam().target;
    std::string broken = target == "check"         ? fuzz_harness::run_check_input(bytes, data.size())
                         : target == "trace"       ? fuzz_harness::run_trace_input(bytes, data.size())
                         : target == "centre_line" ? fuzz_harness::run_centre_line_input(bytes, data.size())
                         : target == "world_table" ? fuzz_harness::run_world_table_input(bytes, data.size())
                                                   : fuzz_harness::run_ghost_input(bytes, data.size());
    testing::internal::GetCapturedStdout();
    far_heap_reset();
    EXPECT_EQ(broken, "") << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Replayed, ExtrasFuzzInput,
                         testing::ValuesIn(fuzz_inputs({"check", "trace", "ghost", "world_table", "centre_line"},
                                                       "tests/extras/regressions")),
                         fuzz_input_name);

}   // namespace
