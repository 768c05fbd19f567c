// A run ended by exit() from inside a library (Xlib does so when the X
// server goes away) leaves the host alone: tearing a window down over a
// connection that is gone can spin for ever.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/pc/machine.h"

namespace {

class TellingHost : public BareHost {
public:
    ~TellingHost() override { std::fputs("host destroyed\n", stderr); }
};

TEST(MachineExitDeathTest, ExitDoesNotDestroyTheHost) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            machine_reset(std::make_unique<TellingHost>());
            std::fputs("exiting\n", stderr);
            std::exit(1);
        },
        testing::ExitedWithCode(1), "^exiting\n$");
}

}   // namespace
