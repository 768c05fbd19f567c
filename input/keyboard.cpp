#include "input/keyboard.h"

volatile std::uint8_t key_table[key_table_size];
pc_interrupt_handler Old_Key_Isr = nullptr;

void Install_Keyboard() {
    for (int i = 0; i < key_table_size; ++i) key_table[i] = 0;
    Old_Key_Isr = pc_get_vector(9);
    pc_set_vector(9, New_Key_Int);
}

void Delete_Keyboard() { pc_set_vector(9, Old_Key_Isr); }

// The controller is told the interrupt is done before the table changes.
// The two ranges never overlap, so one byte changes at most one entry; the
// E0 and E1 prefixes fall in the break range and clear entries 96 and 97.
void New_Key_Int() {
    std::uint8_t scan_code = pc_read_scan_code();
    pc_acknowledge_keyboard();
    pc_end_of_interrupt();
    if (scan_code > 0 && scan_code < 100) key_table[scan_code] = 1;
    if (scan_code > 128 && scan_code < 228) key_table[scan_code - 128] = 0;
}
