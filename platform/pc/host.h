// What the emulated PC asks of the outside world: time, keys, devices and a
// place to show its picture. The machine asks, the host answers; a host never
// reaches into the machine. The machine owns one Host; only platform/ sees it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc/pc.h"

// What the adapter shows: video memory through the DAC, in the current mode.
struct Screen {
    const std::uint8_t* pixels;   // pc_screen_width x pc_screen_height palette indices
    const std::uint8_t (*dac)[3];   // 256 entries, 6 bits a component
    std::uint8_t mode;   // 0x13 graphics, anything else text
};

class Host {
public:
    virtual ~Host() = default;

    // A service point, after frames_shown frames were shown: append the
    // keyboard bytes sent since the last one, in order (the machine hands
    // them to vector 9 one interrupt at a time).
    virtual void service(unsigned long long frames_shown, std::vector<std::uint8_t>& keys) = 0;

    // The BIOS tick word as it stands now.
    virtual std::uint16_t tick_now() = 0;
    // The caller is spinning on an unchanged tick: let time pass until the
    // next tick is due (a real host sleeps; a virtual clock steps once).
    virtual void wait_tick() = 0;
    // Timer channel 0 was given a new divisor (1 to 65,536).
    virtual void timer_divisor_changed(std::uint32_t divisor) = 0;

    // A finished frame (frame = true) or console text was put on the screen.
    virtual void show(const Screen& screen, bool frame) = 0;

    // What the machine's ports saw, for whoever keeps a record of the run:
    // a keyboard byte handed to vector 9 during frame `frame`, and the state
    // the debug port was given after frame `frame`.
    virtual void key_delivered(unsigned long long frame, std::uint8_t byte) {
        (void)frame;
        (void)byte;
    }
    virtual void trace_state(unsigned long long frame, double x, double y, double speed, double heading,
                             double turn_rate) {
        (void)frame;
        (void)x;
        (void)y;
        (void)speed;
        (void)heading;
        (void)turn_rate;
    }

    // The game has ended with this exit status; returns the status to use.
    virtual int finish(int status, const Screen& screen) = 0;

    // Game port and mouse; the defaults are a PC with neither attached.
    virtual std::uint8_t joystick_buttons() { return 0xF0; }
    virtual void joystick_axes(std::uint16_t out[4]) { out[0] = out[1] = out[2] = out[3] = 0; }
    virtual void mouse_status(std::uint16_t& buttons, std::uint16_t& x, std::uint16_t& y) {
        buttons = 0;
        x = 0;
        y = 0;
    }
    virtual void mouse_motion(std::int16_t& dx, std::int16_t& dy) {
        dx = 0;
        dy = 0;
    }
};

// A PC with nothing attached: a virtual clock that steps one tick each time
// the machine waits for one, no keys, nothing shown. The machine's host
// until it is given another, and the clock of every host without a window.
class BareHost : public Host {
public:
    void service(unsigned long long, std::vector<std::uint8_t>&) override {}
    std::uint16_t tick_now() override { return tick_; }
    void wait_tick() override { ++tick_; }
    void timer_divisor_changed(std::uint32_t) override {}
    void show(const Screen&, bool) override {}
    int finish(int status, const Screen&) override { return status; }

private:
    std::uint16_t tick_ = 0;
};

// Switching the PC on: power-on state, with this host (a BareHost if null).
void machine_reset(std::unique_ptr<Host> host = nullptr);
// The disk: pc_open_file of name, missing in the current directory, opens
// path instead (until the next reset). An empty path takes the supply back.
void machine_supply_file(const std::string& name, const std::string& path);
// The path supplied for name, or "".
std::string machine_supplied_file(const std::string& name);

// And off: the console's open line is ended, the host finishes with the
// screen as it is, and is let go. Returns the status the host chose.
int machine_power_off(int status);

// Standard output is the DOS console's as well, and the game's text may
// have left its line open ("Couldn't open track"). A line of a host's own
// goes through console_host_line and starts on a line of its own;
// console_end_line ends an open line (once), as a run does at its end.
void console_host_line(const std::string& line);
void console_end_line();
// The reason (an errno) the console's first write to standard output that
// failed gave, or 0.
int console_write_error();
