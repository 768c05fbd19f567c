// The host readers' fuzz seeds (fuzz/corpus/<target>/) and any input a target
// ever found a fault with (tests/assets/regressions/<target>/), replayed
// through the target's own code (fuzz/<target>_harness.h).
#include <gtest/gtest.h>

#include "config_harness.h"
#include "keys_harness.h"
#include "package_harness.h"
#include "support/fuzz_inputs.h"

namespace {

class HostFuzzInput : public testing::TestWithParam<FuzzInput> {};

TEST_P(HostFuzzInput, ReadWithoutAFault) {
    const std::string data = fuzz_input_bytes(GetParam());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    const std::string& target = GetParam().target;
    std::string broken = target == "config" ? fuzz_harness::run_config_input(bytes, data.size())
                         : target == "keys" ? fuzz_harness::run_keys_input(bytes, data.size())
                                            : fuzz_harness::run_package_input(bytes, data.size());
    EXPECT_EQ(broken, "") << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Replayed, HostFuzzInput,
                         testing::ValuesIn(fuzz_inputs({"config", "keys", "package"}, "tests/assets/regressions")),
                         fuzz_input_name);

}   // namespace
