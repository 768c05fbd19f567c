#include "platform/pc/machine.h"

#include <algorithm>
#include <cstring>

#include "platform/pc/vga_palette.h"

std::uint8_t pc_video_memory[pc_video_memory_size];

namespace {

// The machine is never destroyed: a run that exit() ends from inside a
// library (Xlib does when the display goes away) must not take the host
// down through a connection that is gone. Every normal run lets go of its
// host in machine_power_off.
union NeverDestroyed {
    Machine machine;
    NeverDestroyed() : machine() {}
    ~NeverDestroyed() {}
};
NeverDestroyed machine_storage;
Machine& the_machine = machine_storage.machine;
std::uint8_t bios_last_key = 0;

void deliver_keyboard_bytes() {
    Machine& m = the_machine;
    while (!m.keyboard_in_service && !m.keyboard_queue.empty()) {
        m.port60 = m.keyboard_queue.front();
        m.keyboard_queue.pop_front();
        m.keyboard_in_service = true;
        machine_host().key_delivered(m.frames_shown + 1, m.port60);
        if (pc_interrupt_handler handler = m.vectors[9]) handler();
        else m.keyboard_in_service = false;   // nothing on the vector: the byte is lost
    }
}

}   // namespace

// Never without a host: before the first reset the machine is bare.
Host& machine_host() {
    if (!the_machine.host) the_machine.host = std::make_unique<BareHost>();
    return *the_machine.host;
}

Machine& machine() { return the_machine; }

void machine_reset(std::unique_ptr<Host> host) {
    the_machine = Machine{};
    the_machine.host = host ? std::move(host) : std::make_unique<BareHost>();
    the_machine.vectors[9] = bios_keyboard_handler;
    bios_last_key = 0;
    std::memset(pc_video_memory, 0, sizeof pc_video_memory);
}

int machine_power_off(int status) {
    console_end_line();   // a message left open, like "Couldn't open track"
    status = machine_host().finish(status, machine_screen());
    the_machine.host.reset();
    return status;
}

void machine_key_byte(std::uint8_t byte) { the_machine.keyboard_queue.push_back(byte); }

void machine_service() {
    Machine& m = the_machine;
    m.host_keys.clear();
    machine_host().service(m.frames_shown, m.host_keys);
    m.keyboard_queue.insert(m.keyboard_queue.end(), m.host_keys.begin(), m.host_keys.end());
    deliver_keyboard_bytes();
}

Screen machine_screen() { return Screen{pc_video_memory, the_machine.dac, the_machine.mode}; }

void bios_keyboard_handler() {
    bios_last_key = pc_read_scan_code();
    pc_acknowledge_keyboard();
    pc_end_of_interrupt();
}

std::uint8_t machine_bios_last_key() { return bios_last_key; }

// --- video ---------------------------------------------------------------

std::uint16_t pc_set_video_mode(std::uint8_t mode) {
    Machine& m = the_machine;
    m.mode = mode;
    std::memset(pc_video_memory, 0, sizeof pc_video_memory);
    if (mode == 0x13) std::memcpy(m.dac, vga_default_palette, sizeof m.dac);
    m.cursor_column = 1;
    m.cursor_row = 1;
    return mode;   // AH = function 00h, AL = the mode, as the service left them
}

void pc_frame_shown() {
    Machine& m = the_machine;
    ++m.frames_shown;
    Screen screen = machine_screen();
    machine_host().show(screen, true);
    machine_service();
}

void pc_trace_state(double x, double y, double speed, double heading, double turn_rate) {
    machine_host().trace_state(the_machine.frames_shown, x, y, speed, heading, turn_rate);
}

// --- DAC -------------------------------------------------------------------

void pc_set_dac_mask(std::uint8_t value) { the_machine.dac_mask = value; }

void pc_select_dac_write(std::uint8_t index) {
    the_machine.dac_write_index = index;
    the_machine.dac_write_component = 0;
}

void pc_select_dac_read(std::uint8_t index) {
    the_machine.dac_read_index = index;
    the_machine.dac_read_component = 0;
}

// The DAC keeps six bits a component and steps to the next entry after blue.
void pc_write_dac_data(std::uint8_t value) {
    Machine& m = the_machine;
    m.dac[m.dac_write_index][m.dac_write_component] = value & 0x3F;
    if (++m.dac_write_component == 3) {
        m.dac_write_component = 0;
        ++m.dac_write_index;
    }
}

std::uint8_t pc_read_dac_data() {
    Machine& m = the_machine;
    std::uint8_t value = m.dac[m.dac_read_index][m.dac_read_component];
    if (++m.dac_read_component == 3) {
        m.dac_read_component = 0;
        ++m.dac_read_index;
    }
    return value;
}

// --- keyboard, interrupt controller, vectors -------------------------------

std::uint8_t pc_read_scan_code() { return the_machine.port60; }

void pc_acknowledge_keyboard() {
    Machine& m = the_machine;
    m.port61 = static_cast<std::uint8_t>(m.port61 & 0x82);
}

void pc_end_of_interrupt() {
    ++the_machine.end_of_interrupts;
    the_machine.keyboard_in_service = false;
}

pc_interrupt_handler pc_get_vector(std::uint8_t number) { return the_machine.vectors[number]; }

void pc_set_vector(std::uint8_t number, pc_interrupt_handler handler) { the_machine.vectors[number] = handler; }

// --- timer -----------------------------------------------------------------

void pc_write_timer_command(std::uint8_t value) {
    the_machine.timer_command = value;
    the_machine.timer_low_written = false;
}

// Channel 0 only; the access mode in bits 5-4 of the last command says which
// bytes of the divisor the data port takes: 01 low, 10 high, 11 low then high.
void pc_write_timer_counter0(std::uint8_t value) {
    Machine& m = the_machine;
    if ((m.timer_command >> 6) != 0) return;   // the command addressed another channel
    std::uint32_t count = m.timer_divisor & 0xFFFF;
    switch ((m.timer_command >> 4) & 3) {
    case 1: count = value; break;
    case 2: count = static_cast<std::uint32_t>(value) << 8; break;
    case 3:
        if (!m.timer_low_written) {
            m.timer_low = value;
            m.timer_low_written = true;
            return;
        }
        m.timer_low_written = false;
        count = m.timer_low | (static_cast<std::uint32_t>(value) << 8);
        break;
    default: return;   // a latch command: no new count
    }
    m.timer_divisor = count == 0 ? 65536 : count;
    machine_host().timer_divisor_changed(m.timer_divisor);
}

// --- the BIOS tick word ----------------------------------------------------

// A read that finds the word unchanged, right after a read that also found
// it unchanged, is a loop waiting for the next tick: the host lets the time
// pass instead of the loop burning it.
static std::uint16_t read_tick_word() {
    Machine& m = the_machine;
    machine_service();
    std::uint16_t value = machine_host().tick_now();
    bool unchanged = m.have_last_tick && value == m.last_tick;
    if (unchanged && m.last_read_unchanged) {
        machine_host().wait_tick();
        machine_service();
        value = machine_host().tick_now();
        unchanged = value == m.last_tick;
    }
    m.last_read_unchanged = unchanged;
    m.last_tick = value;
    m.have_last_tick = true;
    return value;
}

std::uint16_t pc_read_word(std::uint32_t linear_address) {
    if (linear_address == pc_tick_count_address) return read_tick_word();
    return 0;
}

std::uint16_t pc_far_word_ptr::operator*() const {
    return pc_read_word((static_cast<std::uint32_t>(segment) << 4) + offset);
}

// --- joystick and mouse ----------------------------------------------------

std::uint8_t pc_read_joystick_buttons() { return machine_host().joystick_buttons(); }

pc_joystick_axes pc_read_joystick_axes() {
    std::uint16_t v[4];
    machine_host().joystick_axes(v);
    return pc_joystick_axes{v[0], v[1], v[2], v[3]};
}

pc_mouse_status pc_read_mouse_status() {
    pc_mouse_status s{};
    machine_host().mouse_status(s.buttons, s.x, s.y);
    return s;
}

pc_mouse_motion pc_read_mouse_motion() {
    pc_mouse_motion s{};
    machine_host().mouse_motion(s.x, s.y);
    return s;
}
