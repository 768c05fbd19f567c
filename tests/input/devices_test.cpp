// The joystick, mouse and timer utilities over the machine, with a host
// whose game port, mouse and timer the test sets and watches.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "input/devices.h"
#include "platform/pc/machine.h"

namespace {

class DeviceHost : public BareHost {
public:
    void timer_divisor_changed(std::uint32_t divisor) override { divisors.push_back(divisor); }

    std::uint8_t joystick_buttons() override { return status; }
    void joystick_axes(std::uint16_t out[4]) override {
        for (int i = 0; i < 4; ++i) out[i] = axes[i];
    }
    void mouse_status(std::uint16_t& b, std::uint16_t& x, std::uint16_t& y) override {
        b = buttons;
        x = 160;
        y = 100;
    }
    // A driver's motion counters: what moved since the previous call.
    void mouse_motion(std::int16_t& dx, std::int16_t& dy) override {
        dx = moved_x;
        dy = moved_y;
        moved_x = moved_y = 0;
    }

    std::vector<std::uint32_t> divisors;
    std::uint8_t status = 0xF0;
    std::uint16_t axes[4] = {};
    std::uint16_t buttons = 0;
    std::int16_t moved_x = 0, moved_y = 0;
};

class DevicesTest : public testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<DeviceHost>();
        host = owned.get();
        machine_reset(std::move(owned));
    }
    void TearDown() override { machine_reset(); }

    DeviceHost* host = nullptr;
};

constexpr std::uint16_t untouched = 0xBEEF;

TEST_F(DevicesTest, JoystickButtonsAreTheClearedStatusBits) {
    struct Case {
        std::uint8_t status;
        std::uint16_t b1, b2, b3, b4;
    };
    const Case cases[] = {
        {0xF0, 0x00, 0x00, 0x00, 0x00},   // nothing pressed
        {0x00, 0x10, 0x20, 0x80, 0x40},   // all four pressed
        {0xE0, 0x10, 0x00, 0x00, 0x00},   // only bit 4 clear
        {0xFF, 0x00, 0x00, 0x00, 0x00},   // bits 0-3 are not looked at
        {0x0F, 0x10, 0x20, 0x80, 0x40}, {0xD5, 0x00, 0x20, 0x00, 0x00},   // bit 5 clear, low bits mixed
        {0xBA, 0x00, 0x00, 0x00, 0x40},   // bit 6 clear
        {0x70, 0x00, 0x00, 0x80, 0x00},   // bit 7 clear: button_3
    };
    for (const Case& c : cases) {
        host->status = c.status;
        Joystick j{untouched, 1, 1, 1, 1, 1, 1, 1, 1};
        get_joystick_info(&j);
        SCOPED_TRACE(testing::Message() << "status " << std::hex << int(c.status));
        EXPECT_EQ(j.reserved, untouched);
        EXPECT_EQ(j.button_1, c.b1);
        EXPECT_EQ(j.button_2, c.b2);
        EXPECT_EQ(j.button_3, c.b3);
        EXPECT_EQ(j.button_4, c.b4);
    }
}

TEST_F(DevicesTest, JoystickAxesAreStoredAsTheyComeInOrder) {
    host->axes[0] = 3;
    host->axes[1] = 128;
    host->axes[2] = 255;
    host->axes[3] = 0xFFFF;
    Joystick j{untouched, 0, 0, 0, 0, 0, 0, 0, 0};
    get_joystick_info(&j);
    EXPECT_EQ(j.stick_a_x, 3);
    EXPECT_EQ(j.stick_a_y, 128);
    EXPECT_EQ(j.stick_b_x, 255);
    EXPECT_EQ(j.stick_b_y, 0xFFFF);
    EXPECT_EQ(j.reserved, untouched);
}

TEST_F(DevicesTest, MouseRecordHoldsButtonsAndMotionSinceThePreviousPoll) {
    host->buttons = 0x0005;   // left and middle
    host->moved_x = -7;
    host->moved_y = 12;
    Mouse m{untouched, 0, 0, 0};
    get_mouse_info(&m);
    EXPECT_EQ(m.reserved, untouched);
    EXPECT_EQ(m.buttons, 0x0005);
    EXPECT_EQ(m.motion_x, -7);
    EXPECT_EQ(m.motion_y, 12);

    get_mouse_info(&m);   // no movement since
    EXPECT_EQ(m.motion_x, 0);
    EXPECT_EQ(m.motion_y, 0);
    EXPECT_EQ(m.buttons, 0x0005);
    EXPECT_EQ(m.reserved, untouched);
}

// The port bytes, seen where the machine keeps them: the command byte, the
// low byte latched first, and one new divisor (low | high << 8) handed to
// the host, which sets the tick rate from it.
TEST_F(DevicesTest, ChangeTimerWritesCommandThenLowThenHighByte) {
    struct Case {
        std::uint16_t divisor;
        std::uint8_t low;
        std::uint32_t host_divisor;
    };
    const Case cases[] = {{0x1234, 0x34, 0x1234}, {0x0000, 0x00, 65536}, {0xFFFF, 0xFF, 65535}};
    for (const Case& c : cases) {
        host->divisors.clear();
        Change_Timer(c.divisor);
        SCOPED_TRACE(testing::Message() << "divisor " << std::hex << c.divisor);
        EXPECT_EQ(machine().timer_command, 0x3C);
        EXPECT_EQ(machine().timer_low, c.low);
        EXPECT_FALSE(machine().timer_low_written);   // the high byte completed the count
        EXPECT_EQ(machine().timer_divisor, c.host_divisor);
        EXPECT_EQ(host->divisors, std::vector<std::uint32_t>{c.host_divisor});
    }
}

TEST_F(DevicesTest, ChangeTimerCanBeRepeatedWithoutLosingByteOrder) {
    Change_Timer(0x1234);
    Change_Timer(0x00FF);
    Change_Timer(0xFF00);
    EXPECT_EQ(host->divisors, (std::vector<std::uint32_t>{0x1234, 0x00FF, 0xFF00}));
}

// A PC with neither device: the machine's own host gives buttons F0h, axes
// 0 and a mouse of zeros, and the records say so.
TEST(DevicesAbsent, RecordsShowNoButtonsNoAxesNoMotion) {
    machine_reset();
    Joystick j{untouched, 1, 1, 1, 1, 1, 1, 1, 1};
    get_joystick_info(&j);
    EXPECT_EQ(j.reserved, untouched);
    EXPECT_EQ(j.button_1 | j.button_2 | j.button_3 | j.button_4, 0);
    EXPECT_EQ(j.stick_a_x | j.stick_a_y | j.stick_b_x | j.stick_b_y, 0);

    Mouse m{untouched, 1, 1, 1};
    get_mouse_info(&m);
    get_mouse_info(&m);
    EXPECT_EQ(m.reserved, untouched);
    EXPECT_EQ(m.buttons, 0);
    EXPECT_EQ(m.motion_x, 0);
    EXPECT_EQ(m.motion_y, 0);
}

}   // namespace
