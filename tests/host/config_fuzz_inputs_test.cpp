// The config fuzz target's seeds (fuzz/corpus/config/) and any input it
// ever found a fault with (tests/assets/regressions/config/), replayed
// through its own code (fuzz/config_harness.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/config_harness.h"

namespace {

namespace fs = std::filesystem;

TEST(ConfigFuzzInputs, ReadWithoutAFault) {
    int inputs = 0;
    for (const char* dir : {"fuzz/corpus/config", "tests/assets/regressions/config"}) {
        std::error_code none;
        for (const auto& e : fs::directory_iterator(fs::path(HOVERPAD_SOURCE_DIR) / dir, none)) {
            std::ifstream in(e.path(), std::ios::binary);
            std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(fuzz_harness::run_config_input(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()),
                      "")
                << e.path();
            ++inputs;
        }
    }
    EXPECT_GE(inputs, 4);
}

}  // namespace
