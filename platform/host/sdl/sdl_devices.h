// The PC's game port and mouse over SDL.
// The game port: the first game controller, or else the first joystick, as
// the BIOS joystick service reads it (game_port_buttons, game_port_axis),
// and a controller's d-pad, left stick and Back as the keyboard's cursor
// keys and Esc (ControllerKeys). With none attached the port reads as a PC
// without a joystick.
// The mouse: buttons (bit 0 left, 1 right, 2 middle), the position over the
// picture as a mouse driver reports it in mode 13h (the presenter knows
// where the picture is), and one mickey for every pixel the pointer moves
// on the desktop, counted between two reads of the motion.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/host/present/controller_keys.h"
#include "platform/host/sdl/sdl_presenter.h"

void feed_controller_event(ControllerKeys& keys, const SDL_Event& event, std::vector<std::uint8_t>& bytes);

class KeyBindings;

class SdlGamePort {
public:
    SdlGamePort() = default;
    SdlGamePort(const SdlGamePort&) = delete;
    SdlGamePort& operator=(const SdlGamePort&) = delete;
    ~SdlGamePort() { close(); }

    // A button or axis event of the controller that drives: appends the
    // keyboard bytes it makes. Other devices' events are ignored.
    void controller_input(const SDL_Event& event, std::vector<std::uint8_t>& bytes);
    // The same with a race's bindings (menu/key_bindings.h): a button bound
    // to a drive control holds its direction as the d-pad would, one bound
    // to the pause menu sends the first key bound to it; the stick drives
    // as ever. True when a button bound to pause went down.
    bool bound_input(const SDL_Event& event, const KeyBindings& bindings, std::vector<std::uint8_t>& bytes);
    // A device came or went; a device that goes lets go of its keys first.
    void device_change(const SDL_Event& event, std::vector<std::uint8_t>& bytes);
    // The window lost the focus, and with it the controller's events.
    void release_keys(std::vector<std::uint8_t>& bytes) { keys_.release_all(bytes); }
    // A button of the driving controller went down.
    bool button_pressed(const SDL_Event& event) const {
        return event.type == SDL_CONTROLLERBUTTONDOWN && controller_ && event.cbutton.which == device_id_;
    }

    // Buttons A, B, X, Y of a controller, or 1 to 4 of a joystick.
    std::uint8_t buttons();
    // Stick A is the left stick, stick B the right one; an axis the device
    // lacks reads 0, as an unconnected game port input does.
    void axes(std::uint16_t out[4]);

private:
    void added(bool controller, int index);
    void open_first();
    void close();

    SDL_GameController* controller_ = nullptr;
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID device_id_ = -1;
    ControllerKeys keys_;
};

class SdlMouse {
public:
    void moved(const SDL_MouseMotionEvent& motion) {
        mickeys_x_ += motion.xrel;
        mickeys_y_ += motion.yrel;
    }
    void status(const SdlPresenter& presenter, std::uint16_t& buttons, std::uint16_t& x, std::uint16_t& y) const;
    void motion(std::int16_t& dx, std::int16_t& dy);

private:
    long long mickeys_x_ = 0, mickeys_y_ = 0;
};
