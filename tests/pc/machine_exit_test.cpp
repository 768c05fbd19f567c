// A run ended by exit() from inside a library (Xlib does so when the X
// server goes away) leaves the host alone: tearing a window down over a
// connection that is gone can spin for ever.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/pc/machine.h"

namespace {

class TellingHost : public Host {
public:
    ~TellingHost() override { std::fputs("host destroyed\n", stderr); }
    void service() override {}
    std::uint16_t tick_now() override { return 0; }
    void wait_tick() override {}
    void timer_divisor_changed(std::uint32_t) override {}
    void show(const Screen&, bool) override {}
    int finish(int status, const Screen&) override { return status; }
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

}  // namespace
