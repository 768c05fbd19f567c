// The host readers' fuzz seeds (fuzz/corpus/<target>/) and any input a target
// ever found a fault with (tests/assets/regressions/<target>/), replayed
// through the target's own code (fuzz/<target>_harness.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/config_harness.h"
#include "fuzz/keys_harness.h"

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    std::string (*run)(const std::uint8_t*, std::size_t);
};

class HostFuzzInputs : public testing::TestWithParam<Target> {};

TEST_P(HostFuzzInputs, ReadWithoutAFault) {
    const Target& target = GetParam();
    int inputs = 0;
    for (const char* dir : {"fuzz/corpus/", "tests/assets/regressions/"}) {
        std::error_code none;
        for (const auto& e : fs::directory_iterator(fs::path(HOVERPAD_SOURCE_DIR) / (dir + std::string(target.name)), none)) {
            std::ifstream in(e.path(), std::ios::binary);
            std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(target.run(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), "") << e.path();
            ++inputs;
        }
    }
    EXPECT_GE(inputs, 4);
}

INSTANTIATE_TEST_SUITE_P(Readers, HostFuzzInputs,
                         testing::Values(Target{"config", fuzz_harness::run_config_input},
                                         Target{"keys", fuzz_harness::run_keys_input}),
                         [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
