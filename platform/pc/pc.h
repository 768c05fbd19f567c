// The PC under the game: every firmware service and port the game uses,
// one function each, over the emulated machine of machine.cpp.
// Game code reaches the hardware only through these, video memory and the
// BIOS tick word (through a far word pointer, see clock_ptr in game/).
#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstdio>

// Video memory at A000:0000; mode 13h shows its first 64,000 bytes as
// 320 x 200 palette indices, row by row.
constexpr unsigned pc_video_memory_size = 65536;
constexpr int pc_screen_width = 320, pc_screen_height = 200;
constexpr unsigned pc_screen_size = pc_screen_width * pc_screen_height;
extern std::uint8_t pc_video_memory[pc_video_memory_size];

// BIOS video service, int 10h function 00h: set the mode. Returns the word
// the service leaves in AX (function byte 0, mode byte).
std::uint16_t pc_set_video_mode(std::uint8_t mode);

// VGA DAC: ports 3C6h, 3C8h, 3C7h, 3C9h.
void pc_set_dac_mask(std::uint8_t value);
void pc_select_dac_write(std::uint8_t index);
void pc_select_dac_read(std::uint8_t index);
void pc_write_dac_data(std::uint8_t value);
std::uint8_t pc_read_dac_data();

// Keyboard controller (60h, 61h) and interrupt controller (20h).
std::uint8_t pc_read_scan_code();
void pc_acknowledge_keyboard();
void pc_end_of_interrupt();

// Interrupt vectors, through DOS functions 35h and 25h.
using pc_interrupt_handler = void (*)();
pc_interrupt_handler pc_get_vector(std::uint8_t number);
void pc_set_vector(std::uint8_t number, pc_interrupt_handler handler);

// Programmable interval timer: command port 43h, channel 0 data port 40h.
void pc_write_timer_command(std::uint8_t value);
void pc_write_timer_counter0(std::uint8_t value);

// BIOS joystick service, int 15h function 84h.
std::uint8_t pc_read_joystick_buttons();
struct pc_joystick_axes {
    std::uint16_t a_x, a_y, b_x, b_y;
};
pc_joystick_axes pc_read_joystick_axes();

// Mouse driver, int 33h functions 3 and 0Bh.
struct pc_mouse_status {
    std::uint16_t buttons, x, y;
};
pc_mouse_status pc_read_mouse_status();
struct pc_mouse_motion {
    std::int16_t x, y;
};
pc_mouse_motion pc_read_mouse_motion();

// A real-mode far pointer to a 16-bit word. Reading through it is one
// 16-bit read of conventional memory; the BIOS tick word at 0040:006Ch is
// kept by the machine's timer.
struct pc_far_word_ptr {
    std::uint16_t segment;
    std::uint16_t offset;
    std::uint16_t operator*() const;
};
constexpr std::uint32_t pc_tick_count_address = 0x046C;
std::uint16_t pc_read_word(std::uint32_t linear_address);

// DOS file open (int 21h function 3Dh, through the C library's fopen): the
// file of that name in the current directory; where there is none, the file
// the host supplied for the name, if any (the default sprite sheet for a
// track without one). A file that is there is always the one opened.
std::FILE* pc_open_file(const char* name, const char* mode);

// DOS text console: formatted text to standard output; while mode 13h is
// on the firmware draws it on the screen at the cursor as well.
void pc_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void pc_gotoxy(int column, int row);   // both count from 1

// BIOS video service, int 10h function 0Eh (teletype), a character at a
// time: the text goes on the screen at the cursor and nowhere else.
void pc_bios_teletype(const char* text);

// The adapter has a new picture in video memory: show it (a service point).
void pc_frame_shown();

// The machine's debug port: the state a frame ended with, one line of the
// trace when one is being written.
void pc_trace_state(double x, double y, double speed, double heading, double turn_rate);
