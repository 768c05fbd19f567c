#include <gtest/gtest.h>

#include "input/keyboard.h"
#include "platform/pc/machine.h"

namespace {

class Keyboard : public testing::Test {
protected:
    void SetUp() override {
        machine_reset();
        Install_Keyboard();
    }
    void TearDown() override { Delete_Keyboard(); }
    static void send(std::uint8_t b) {
        machine_key_byte(b);
        machine_service();
    }
};

TEST_F(Keyboard, ByteRanges) {
    for (int i = 0; i < key_table_size; ++i) key_table[i] = 0;
    send(0x01);
    EXPECT_EQ(key_table[1], 1);
    send(0x81);
    EXPECT_EQ(key_table[1], 0);
    send(0x63);
    EXPECT_EQ(key_table[99], 1);
    send(0xE3);
    EXPECT_EQ(key_table[99], 0);

    // Bytes outside both ranges change nothing at all.
    for (int i = 0; i < key_table_size; ++i) key_table[i] = static_cast<std::uint8_t>(i & 1);
    for (int b : {0x00, 0x64, 0x7F, 0x80, 0xE4, 0xFF}) send(static_cast<std::uint8_t>(b));
    for (int i = 0; i < key_table_size; ++i) ASSERT_EQ(key_table[i], i & 1) << i;
    EXPECT_EQ(key_table[0], 0);

    // The prefixes E0h and E1h are break codes of keys 96 and 97.
    key_table[96] = key_table[97] = 1;
    send(0xE0);
    send(0xE1);
    EXPECT_EQ(key_table[96], 0);
    EXPECT_EQ(key_table[97], 0);
}

TEST_F(Keyboard, RepeatsPressesBetweenReadsAndTheEndOfInterrupt) {
    unsigned long eois = machine().end_of_interrupts;
    send(0x48);
    send(0x48);   // typematic repeat
    EXPECT_EQ(key_table[0x48], 1);
    machine_key_byte(0x4B);
    machine_key_byte(0xCB);
    machine_service();   // down and up between two frames: not seen
    EXPECT_EQ(key_table[0x4B], 0);
    EXPECT_EQ(machine().end_of_interrupts - eois, 4u);
    EXPECT_EQ(machine().port61 & ~0x82, 0);
}

TEST_F(Keyboard, InstallClearsAndDeleteGivesTheKeyboardBack) {
    send(0x50);
    EXPECT_EQ(key_table[0x50], 1);
    Delete_Keyboard();
    EXPECT_EQ(pc_get_vector(9), &bios_keyboard_handler);
    send(0xD0);
    EXPECT_EQ(key_table[0x50], 1);   // entries stay as they were
    EXPECT_EQ(machine_bios_last_key(), 0xD0);
    Install_Keyboard();   // held keys read 0 until their next make code
    EXPECT_EQ(key_table[0x50], 0);
    EXPECT_EQ(Old_Key_Isr, &bios_keyboard_handler);
    EXPECT_EQ(pc_get_vector(9), &New_Key_Int);
}

}   // namespace
