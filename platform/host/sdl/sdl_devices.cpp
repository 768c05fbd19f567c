/*
 * Reads one game controller or joystick, and the mouse, through SDL and gives their state in the
 * form a PC program expects. SdlGamePort holds at most one device at a time: added() opens it,
 * device_id_ then decides which events count, and close() followed by open_first() replaces it
 * when it is unplugged. Its state leaves in two ways, as keyboard bytes made from events and as
 * buttons() and axes() polled on demand. SdlMouse sums motion between reads and polls position and
 * buttons.
 */
#include "platform/host/sdl/sdl_devices.h"

#include "platform/host/menu/key_bindings.h"

#include <algorithm>

// Does not check which device sent the event; controller_input() and bound_input() do that before
// they call it.
void feed_controller_event(ControllerKeys& keys, const SDL_Event& event, std::vector<std::uint8_t>& bytes) {
    switch (event.type) {
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        bool pressed = event.type == SDL_CONTROLLERBUTTONDOWN;
        switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: keys.pad(ControllerKeys::up, pressed, bytes); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: keys.pad(ControllerKeys::down, pressed, bytes); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: keys.pad(ControllerKeys::left, pressed, bytes); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: keys.pad(ControllerKeys::right, pressed, bytes); break;
        case SDL_CONTROLLER_BUTTON_BACK: keys.back(pressed, bytes); break;
        default: break;
        }
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) keys.stick_x(event.caxis.value, bytes);
        else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) keys.stick_y(event.caxis.value, bytes);
        break;
    default: break;
    }
}

void SdlGamePort::controller_input(const SDL_Event& event, std::vector<std::uint8_t>& bytes) {
    if (!controller_) return;
    // SDL_Event is a union, so the id is read from the member that fits the event type. Anything
    // but an axis event is taken for a button event, so the caller must pass no other kind.
    SDL_JoystickID from = event.type == SDL_CONTROLLERAXISMOTION ? event.caxis.which : event.cbutton.which;
    if (from == device_id_) feed_controller_event(keys_, event, bytes);
}

bool SdlGamePort::bound_input(const SDL_Event& event, const KeyBindings& bindings, std::vector<std::uint8_t>& bytes) {
    if (!controller_) return false;
    // Bindings apply to buttons alone: the stick keeps its fixed directions and cannot ask for
    // pause.
    if (event.type == SDL_CONTROLLERAXISMOTION) {
        if (event.caxis.which == device_id_) feed_controller_event(keys_, event, bytes);
        return false;
    }
    if (event.cbutton.which != device_id_) return false;
    const bool pressed = event.type == SDL_CONTROLLERBUTTONDOWN;
    switch (bindings.control_of_button(event.cbutton.button)) {
    case Control::accelerate: keys_.pad(ControllerKeys::up, pressed, bytes); break;
    case Control::brake: keys_.pad(ControllerKeys::down, pressed, bytes); break;
    case Control::left: keys_.pad(ControllerKeys::left, pressed, bytes); break;
    case Control::right: keys_.pad(ControllerKeys::right, pressed, bytes); break;
    // True on the press and false on the release, so one push asks for pause once.
    case Control::pause: return pressed;
    case Control::menu: {
        // front() relies on menu having at least one key bound. A grey key with low bits 48h sends
        // E0 48 on the press and E0 C8 on the release, the top bit marking the release.
        const KeyCode key = bindings.keys(Control::menu).front();
        if (key & grey_key) bytes.push_back(0xE0);
        bytes.push_back(static_cast<std::uint8_t>((key & 0x7F) | (pressed ? 0 : 0x80)));
        break;
    }
    case Control::count: break;
    }
    return false;
}

void SdlGamePort::device_change(const SDL_Event& event, std::vector<std::uint8_t>& bytes) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: added(true, event.cdevice.which); break;
    case SDL_JOYDEVICEADDED: added(false, event.jdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_JOYDEVICEREMOVED: {
        // A removal carries the instance id, while the arrivals above carry a device index.
        SDL_JoystickID id = event.type == SDL_CONTROLLERDEVICEREMOVED ? event.cdevice.which : event.jdevice.which;
        // SDL reports a lost controller both as a controller and as a joystick. The first event
        // closes the device, so the second no longer matches and leaves the replacement open.
        if ((!controller_ && !joystick_) || id != device_id_) break;
        // Held keys are let go before open_first(), because the next device uses the same keys_.
        keys_.release_all(bytes);
        close();
        open_first();
        break;
    }
    default: break;
    }
}

// The index is a place in SDL's device list and serves for opening only. A failed open leaves both
// pointers null, so a later device can still be taken.
void SdlGamePort::added(bool controller, int index) {
    if (controller_ || joystick_) return;
    if (controller) {
        controller_ = SDL_GameControllerOpen(index);
        // Button and axis events name the instance id, not the index, so this is what they are
        // compared with.
        if (controller_) device_id_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
    } else if (!SDL_IsGameController(index)) {   // a controller comes as one of those too
        joystick_ = SDL_JoystickOpen(index);
        if (joystick_) device_id_ = SDL_JoystickInstanceID(joystick_);
    }
}

void SdlGamePort::open_first() {
    int count = SDL_NumJoysticks();
    // Goes in index order, whichever kind comes first, and passes over a device that does not
    // open.
    for (int i = 0; i < count && !controller_ && !joystick_; ++i) added(SDL_IsGameController(i) == SDL_TRUE, i);
}

void SdlGamePort::close() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (joystick_) SDL_JoystickClose(joystick_);
    // Cleared so that close() can run again, as it does in the destructor after an unplug.
    controller_ = nullptr;
    joystick_ = nullptr;
    device_id_ = -1;
}

std::uint8_t SdlGamePort::buttons() {
    if (controller_)
        return game_port_buttons(SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_A),
                                 SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_B),
                                 SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_X),
                                 SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_Y));
    // SDL returns 0 for a button the joystick does not have, so a two-button stick reads buttons 3
    // and 4 as up.
    if (joystick_)
        return game_port_buttons(SDL_JoystickGetButton(joystick_, 0), SDL_JoystickGetButton(joystick_, 1),
                                 SDL_JoystickGetButton(joystick_, 2), SDL_JoystickGetButton(joystick_, 3));
    return game_port_buttons(false, false, false, false);
}

void SdlGamePort::axes(std::uint16_t out[4]) {
    if (controller_) {
        const SDL_GameControllerAxis axes[4] = {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY,
                                                SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY};
        for (int i = 0; i < 4; ++i) out[i] = game_port_axis(SDL_GameControllerGetAxis(controller_, axes[i]));
        return;
    }
    // With no device n is 0 and all four outputs are 0. A two-axis joystick fills out[0] and
    // out[1] and leaves 0 in the other two.
    int n = joystick_ ? SDL_JoystickNumAxes(joystick_) : 0;
    for (int i = 0; i < 4; ++i) out[i] = i < n ? game_port_axis(SDL_JoystickGetAxis(joystick_, i)) : 0;
}

void SdlMouse::status(const SdlPresenter& presenter, std::uint16_t& buttons, std::uint16_t& x, std::uint16_t& y) const {
    int mx = 0, my = 0;
    Uint32 state = SDL_GetMouseState(&mx, &my);
    // SDL's mask has middle before right, so it cannot be handed on as it is: the right button
    // alone is 4 in SDL's mask and 2 here.
    buttons = 0;
    if (state & SDL_BUTTON(SDL_BUTTON_LEFT)) buttons |= 1;
    if (state & SDL_BUTTON(SDL_BUTTON_RIGHT)) buttons |= 2;
    if (state & SDL_BUTTON(SDL_BUTTON_MIDDLE)) buttons |= 4;
    presenter.mouse_position(mx, my, x, y);
}

void SdlMouse::motion(std::int16_t& dx, std::int16_t& dy) {
    // Clamped before the cast, since 40000 cast straight to 16 bits would come out as -25536.
    dx = static_cast<std::int16_t>(std::clamp<long long>(mickeys_x_, -32768, 32767));
    dy = static_cast<std::int16_t>(std::clamp<long long>(mickeys_y_, -32768, 32767));
    mickeys_x_ = mickeys_y_ = 0;
}
