// A game controller as the PC's devices, for any host: its d-pad and left
// stick drive the hoverpad as the cursor keys do, Back (Select) is Esc; and
// its buttons and sticks are what the BIOS joystick service reads from the
// game port. The host says what the controller does; bytes come out.
#pragma once
#include <cstdint>
#include <vector>

// Each direction is held while the d-pad or the stick (beyond the dead zone)
// holds it; every change of a direction sends exactly one make or one break
// (E0 48 / E0 C8 for up, ...).
class ControllerKeys {
public:
    static constexpr int dead_zone = 9830;   // 30% of full deflection
    enum Direction { up, down, left, right, directions };

    void pad(Direction direction, bool pressed, std::vector<std::uint8_t>& bytes);
    // The left stick's axes, -32768 to 32767, down and right positive.
    void stick_x(int value, std::vector<std::uint8_t>& bytes);
    void stick_y(int value, std::vector<std::uint8_t>& bytes);
    void back(bool pressed, std::vector<std::uint8_t>& bytes);
    // All of the d-pad and the stick at once, for a host that polls them.
    void hold(const bool pad[directions], int x, int y, std::vector<std::uint8_t>& bytes);
    // The controller went away or the host lost it: let go of everything.
    void release_all(std::vector<std::uint8_t>& bytes);

private:
    void update(std::vector<std::uint8_t>& bytes);

    bool pad_[directions] = {};
    bool stick_[directions] = {};
    bool held_[directions] = {};   // what the game has been told
    bool back_ = false;
};

// A stick position (-32768..32767) as a game port axis reading: 0..255,
// the centre at 128.
std::uint16_t game_port_axis(std::int16_t value);

// The game port's button byte: bits 4 to 7 for buttons 1 to 4, each clear
// while pressed; bits 0 to 3 read 0.
std::uint8_t game_port_buttons(bool b1, bool b2, bool b3, bool b4);
