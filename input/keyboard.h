// The keyboard handler: while installed at interrupt 9 it keeps key_table,
// entry n 1 while key n (scan code 1 to 99) is down and 0 while it is up.
#pragma once
#include <cstdint>

#include "platform/pc/pc.h"

constexpr int key_table_size = 100;
extern volatile std::uint8_t key_table[key_table_size];
extern pc_interrupt_handler Old_Key_Isr;

void Install_Keyboard();
void Delete_Keyboard();
void New_Key_Int();   // entered by the keyboard interrupt only

// Scan codes the game reads.
constexpr std::uint8_t key_esc = 0x01, key_up = 0x48, key_left = 0x4B, key_right = 0x4D, key_down = 0x50;
