// Joystick, mouse and timer rate: three short polls and writes of the PC's
// game port service (int 15h function 84h), mouse driver (int 33h) and
// timer channel 0. The game itself uses none of them.
//
// button_3 reports status bit 7 the way the other three report theirs: 80h
// while bit 7 is 0 (the fourth button pressed), else 0. So a button word is
// its own bit of the inverted status: button_1 10h, button_2 20h,
// button_3 80h, button_4 40h.
//
// With nothing attached the records hold what such a PC gave: a machine
// without a game port answers the joystick service with buttons F0h (all
// four bits set: none pressed) and axes 0, so every button word is 0 and
// every stick 0; without a mouse driver the registers come back 0, so
// buttons and motion are 0.
#pragma once
#include <cstdint>

struct Joystick {
    std::uint16_t reserved;   // word 0: never read or written by the poll
    std::uint16_t button_1;   // 10h while pressed (status bit 4 clear), else 0
    std::uint16_t button_2;   // 20h while pressed (bit 5 clear)
    std::uint16_t button_3;   // 80h while pressed (bit 7 clear)
    std::uint16_t button_4;   // 40h while pressed (bit 6 clear)
    std::uint16_t stick_a_x, stick_a_y, stick_b_x, stick_b_y;   // as the service gives them
};

struct Mouse {
    std::uint16_t reserved;   // word 0: never read or written by the poll
    std::uint16_t buttons;   // the driver's button word (bit 0 left, 1 right, 2 middle)
    std::int16_t motion_x;   // mickeys since the previous get_mouse_info
    std::int16_t motion_y;
};

static_assert(sizeof(Joystick) == 18, "nine 16-bit words");
static_assert(sizeof(Mouse) == 8, "four 16-bit words");

// Buttons (stored in the order 1, 2, 3, 4), then the four axes.
void get_joystick_info(Joystick* record);

// The button word, then the motion since the previous call.
void get_mouse_info(Mouse* record);

// Channel 0 as a rate generator dividing by divisor (0 meaning 65,536):
// command 3Ch, then the low and the high byte. The tick word then advances
// at 1,193,182 Hz / divisor; nothing puts the former rate back.
void Change_Timer(std::uint16_t divisor);
