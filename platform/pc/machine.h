// The emulated PC behind the pc_ operations: its state, its service points
// and its connection to a Host. Only platform/ and tests include this.
//
// Keyboard bytes from the host are queued and delivered one "interrupt" at
// a time, on the main thread, at the service points: every read of the tick
// word and every frame shown. A byte waits while the previous interrupt has
// not been acknowledged at the interrupt controller.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc/host.h"
#include "platform/pc/pc.h"

struct Machine {
    std::uint8_t mode = 0x03;

    // DAC
    std::uint8_t dac[256][3] = {};
    std::uint8_t dac_mask = 0xFF;
    std::uint8_t dac_write_index = 0, dac_write_component = 0;
    std::uint8_t dac_read_index = 0, dac_read_component = 0;

    // Keyboard controller and interrupt controller
    std::uint8_t port60 = 0;
    std::uint8_t port61 = 0x1C;
    bool keyboard_in_service = false;   // raised, not yet acknowledged (EOI)
    std::deque<std::uint8_t> keyboard_queue;
    std::vector<std::uint8_t> host_keys;   // what the host answers at a service point
    unsigned long end_of_interrupts = 0;

    pc_interrupt_handler vectors[256] = {};

    // Timer channel 0
    std::uint8_t timer_command = 0x36;
    bool timer_low_written = false;
    std::uint8_t timer_low = 0;
    std::uint32_t timer_divisor = 65536;

    // Tick word reads: the previous value read and whether that read saw a change.
    std::uint16_t last_tick = 0;
    bool have_last_tick = false;
    bool last_read_unchanged = false;

    // Text console cursor, counted from 1 (40 x 25 cells in mode 13h)
    int cursor_column = 1, cursor_row = 1;
    bool console_line_open = false;   // the last text written did not end its line

    unsigned long long frames_shown = 0;

    // The disk: files the host supplies for names missing in the current
    // directory (machine_supply_file).
    std::map<std::string, std::string> supplied_files;

    std::unique_ptr<Host> host;
};

Machine& machine();
Host& machine_host();

// The keyboard sends a byte; it reaches vector 9 at the next service point.
void machine_key_byte(std::uint8_t byte);

// A service point: the host is asked for the bytes its keyboard sent, and
// waiting bytes are delivered.
void machine_service();

// What the adapter shows now.
Screen machine_screen();

// The BIOS's own keyboard handler, vector 9 at power-on: it takes the byte
// and acknowledges it; the byte is kept for machine_bios_last_key.
void bios_keyboard_handler();
std::uint8_t machine_bios_last_key();
