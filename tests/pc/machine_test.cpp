// The emulated PC seen through its ports, as the game's own code sees it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/pc/pc.h"

namespace {

class MachineTest : public testing::Test {
protected:
    // Each test starts from a fresh machine; those that need a host of their own reset again with
    // it.
    void SetUp() override { machine_reset(); }
};

TEST_F(MachineTest, ModeSwitchLoadsTheDefaultPalette) {
    EXPECT_EQ(pc_set_video_mode(0x13) & 0xFF, 0x13);
    struct {
        int index;
        std::uint8_t r, g, b;
    } expected[] = {{0, 0, 0, 0}, {2, 0, 42, 0}, {15, 63, 63, 63}, {16, 0, 0, 0}, {31, 63, 63, 63}};
    for (auto e : expected) {
        // Selecting an entry restarts the sequence at red, and the three reads then give red,
        // green and blue in that order.
        pc_set_dac_mask(0xFF);
        pc_select_dac_read(static_cast<std::uint8_t>(e.index));
        EXPECT_EQ(pc_read_dac_data(), e.r) << e.index;
        EXPECT_EQ(pc_read_dac_data(), e.g) << e.index;
        EXPECT_EQ(pc_read_dac_data(), e.b) << e.index;
    }
}

TEST_F(MachineTest, DacEntriesReadBackAsWrittenRedFirst) {
    pc_set_video_mode(0x13);
    pc_set_dac_mask(0xFF);
    pc_select_dac_write(200);
    // Three different values, so components stored or read in the wrong order would show.
    pc_write_dac_data(1);
    pc_write_dac_data(62);
    pc_write_dac_data(63);
    pc_select_dac_read(200);
    EXPECT_EQ(pc_read_dac_data(), 1);
    EXPECT_EQ(pc_read_dac_data(), 62);
    EXPECT_EQ(pc_read_dac_data(), 63);
    // A component keeps six bits, as the DAC does.
    pc_select_dac_write(201);
    // The top two bits are dropped: FFh gives 63 and 40h gives 0.
    pc_write_dac_data(0xFF);
    pc_write_dac_data(0x40);
    pc_write_dac_data(0x3F);
    pc_select_dac_read(201);
    EXPECT_EQ(pc_read_dac_data(), 63);
    EXPECT_EQ(pc_read_dac_data(), 0);
    EXPECT_EQ(pc_read_dac_data(), 63);
}

TEST_F(MachineTest, ModeThirteenVideoMemoryIsRowMajor) {
    pc_set_video_mode(0x13);
    pc_video_memory[319] = 7;
    pc_video_memory[320] = 9;
    Screen s = machine_screen();
    EXPECT_EQ(s.mode, 0x13);
    EXPECT_EQ(s.pixels[0 * 320 + 319], 7);   // last pixel of the top row
    EXPECT_EQ(s.pixels[1 * 320 + 0], 9);   // first pixel of the second row
}

// A handler is a plain function with no argument, so what it reads goes into a global. It outlives
// each test, so tests clear it first.
std::vector<std::uint8_t> seen;
// Ending the interrupt comes last; until then the next byte is held back.
void recording_handler() {
    seen.push_back(pc_read_scan_code());
    pc_acknowledge_keyboard();
    pc_end_of_interrupt();
}
// Leaves the interrupt open, so that the test itself decides when the second byte may come.
void handler_without_eoi() { seen.push_back(pc_read_scan_code()); }

TEST_F(MachineTest, VectorNineRoundTripGivesTheKeyboardBack) {
    pc_interrupt_handler saved = pc_get_vector(9);
    ASSERT_NE(saved, nullptr);
    seen.clear();
    pc_set_vector(9, recording_handler);
    machine_key_byte(0x1E);
    machine_service();
    EXPECT_EQ(seen, std::vector<std::uint8_t>{0x1E});

    pc_set_vector(9, saved);
    EXPECT_EQ(pc_get_vector(9), saved);
    // 9Eh is 1Eh with bit 7 set, the release of the same key.
    machine_key_byte(0x9E);
    machine_service();
    EXPECT_EQ(seen.size(), 1u);   // the previous handler has it now
    EXPECT_EQ(machine_bios_last_key(), 0x9E);
}

TEST_F(MachineTest, AByteWaitsUntilTheInterruptIsEnded) {
    seen.clear();
    pc_set_vector(9, handler_without_eoi);
    machine_key_byte(0x01);
    machine_key_byte(0x81);
    machine_service();
    // Both bytes were waiting, but one service delivers just the first, since its interrupt is
    // still open.
    EXPECT_EQ(seen, std::vector<std::uint8_t>{0x01});
    pc_end_of_interrupt();
    machine_service();
    EXPECT_EQ(seen, (std::vector<std::uint8_t>{0x01, 0x81}));
}

TEST_F(MachineTest, AcknowledgeKeepsBitsSevenAndOneOfPort61) {
    // With every bit set beforehand, the result shows exactly which are kept: 80h + 02h = 82h.
    machine().port61 = 0xFF;
    pc_acknowledge_keyboard();
    EXPECT_EQ(machine().port61, 0x82);
}

// A host whose clock the test sets, counting the waits.
class TestClock : public Host {
public:
    std::uint16_t now = 0;
    int waits = 0;
    std::vector<std::uint32_t> divisors;
    void service(unsigned long long, std::vector<std::uint8_t>&) override {}
    std::uint16_t tick_now() override { return now; }
    // Moves the clock on by one, as if the host had slept until the next tick. A loop that waits
    // for a change therefore ends.
    void wait_tick() override {
        ++waits;
        ++now;
    }
    void timer_divisor_changed(std::uint32_t d) override { divisors.push_back(d); }
    void show(const Screen&, bool) override {}
    int finish(int status, const Screen&) override { return status; }
};

TEST_F(MachineTest, TickWordWrapsAndAWaitingLoopSleepsOncePerTick) {
    auto clock = std::make_unique<TestClock>();
    // The machine takes ownership below, so this plain pointer is for looking in only and is good
    // until the host is replaced.
    TestClock* c = clock.get();
    machine_reset(std::move(clock));
    c->now = 0xFFFF;
    // 0040:006C, the low word of the BIOS tick count, written with segment 0. Reading through the
    // pointer asks the host for the tick.
    pc_far_word_ptr tick{0x0000, 0x046C};
    std::uint16_t start = *tick;
    EXPECT_EQ(start, 0xFFFF);
    int reads = 0;
    std::uint16_t now;
    do {
        now = *tick;
        ++reads;
    } while (static_cast<std::int16_t>(now - start) == 0);
    EXPECT_EQ(now, 0x0000);   // FFFFh to 0000h is a change like any other
    EXPECT_EQ(c->waits, 1);   // the loop slept instead of spinning
    EXPECT_LE(reads, 3);
}

TEST_F(MachineTest, TimerDivisorFollowsCommandAndBothBytes) {
    auto clock = std::make_unique<TestClock>();
    TestClock* c = clock.get();
    machine_reset(std::move(clock));
    EXPECT_EQ(machine().timer_divisor, 65536u);
    // The low byte is written first, so 34h then 12h make 1234h. Two zero bytes count as 65536,
    // which 16 bits can't hold.
    struct {
        std::uint8_t lo, hi;
        std::uint32_t divisor;
    } cases[] = {{0x34, 0x12, 0x1234}, {0x00, 0x00, 65536}, {0xFF, 0xFF, 0xFFFF}};
    std::size_t changes = 0;
    for (auto k : cases) {
        pc_write_timer_command(0x3C);
        pc_write_timer_counter0(k.lo);
        // Compares with the number of changes before this case, then counts the one its high byte
        // is about to make: 0, 1, 2.
        EXPECT_EQ(c->divisors.size(), changes++);   // the low byte alone changes nothing
        pc_write_timer_counter0(k.hi);
        EXPECT_EQ(machine().timer_divisor, k.divisor);
        // ASSERT, because back() on an empty vector is undefined.
        ASSERT_FALSE(c->divisors.empty());
        EXPECT_EQ(c->divisors.back(), k.divisor);
    }
}

TEST_F(MachineTest, NoJoystickOrMouseReadsAsAPcWithoutThem) {
    // The four button bits are the upper ones, and each reads 1 while its button is up.
    EXPECT_EQ(pc_read_joystick_buttons(), 0xF0);   // no button down
    pc_joystick_axes a = pc_read_joystick_axes();
    // The OR is 0 only if all four axes are.
    EXPECT_EQ(a.a_x | a.a_y | a.b_x | a.b_y, 0);
    pc_mouse_motion m = pc_read_mouse_motion();
    EXPECT_EQ(m.x, 0);
    EXPECT_EQ(m.y, 0);
}

// Power off: the open line ended, the host finishes with the screen as it
// is and chooses the status, and is let go.
class FinishingHost : public BareHost {
public:
    // The log belongs to the test and must outlive the host, whose destructor still writes to it.
    explicit FinishingHost(std::vector<std::string>* log) : log_(log) {}
    ~FinishingHost() override { log_->push_back("destroyed"); }
    int finish(int status, const Screen& screen) override {
        log_->push_back("finish " + std::to_string(status) + " mode " + std::to_string(screen.mode));
        // Differs from the status passed in, so the test can tell that the host's answer is the
        // one returned.
        return status + 1;
    }

private:
    std::vector<std::string>* log_;
};

TEST_F(MachineTest, PowerOffFinishesTheHostAndLetsItGo) {
    std::vector<std::string> log;
    machine_reset(std::make_unique<FinishingHost>(&log));
    pc_set_video_mode(0x13);
    testing::internal::CaptureStdout();
    pc_printf("Couldn't open track");
    // 1 goes in and the host makes it 2. The newline in the captured text comes from power off, as
    // the message has none.
    EXPECT_EQ(machine_power_off(1), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Couldn't open track\n");
    // Mode 19 is 13h in decimal. The order matters too: the host finishes before it is destroyed.
    EXPECT_EQ(log, (std::vector<std::string>{"finish 1 mode 19", "destroyed"}));
}

}   // namespace
