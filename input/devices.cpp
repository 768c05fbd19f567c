#include "input/devices.h"

#include "platform/pc/pc.h"

void get_joystick_info(Joystick* record) {
    std::uint8_t status = pc_read_joystick_buttons();
    // A clear status bit is a pressed button: invert, then keep each bit.
    std::uint16_t pressed = static_cast<std::uint16_t>(~static_cast<std::uint16_t>(status));
    record->button_1 = pressed & 0x10;
    record->button_2 = pressed & 0x20;
    record->button_3 = pressed & 0x80;
    record->button_4 = pressed & 0x40;

    pc_joystick_axes axes = pc_read_joystick_axes();
    record->stick_a_x = axes.a_x;
    record->stick_a_y = axes.a_y;
    record->stick_b_x = axes.b_x;
    record->stick_b_y = axes.b_y;
}

void get_mouse_info(Mouse* record) {
    record->buttons = pc_read_mouse_status().buttons;   // the position is not kept
    pc_mouse_motion motion = pc_read_mouse_motion();
    record->motion_x = motion.x;
    record->motion_y = motion.y;
}

void Change_Timer(std::uint16_t divisor) {
    pc_write_timer_command(0x3C);   // channel 0, low then high byte, mode 2, binary
    pc_write_timer_counter0(static_cast<std::uint8_t>(divisor & 0xFF));
    pc_write_timer_counter0(static_cast<std::uint8_t>(divisor >> 8));
}
