/*
 * Turns the d-pad, Back and left stick events of an SDL controller into calls on ControllerKeys,
 * which gets the caller's vector for the keyboard bytes. The event's device is not looked at here,
 * so the caller must filter by device first.
 */
#include "platform/host/sdl/sdl_controller.h"

void feed_controller_event(ControllerKeys& keys, const SDL_Event& event,
                           std::vector<std::uint8_t>& bytes) {
    switch (event.type) {
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        bool pressed = event.type == SDL_CONTROLLERBUTTONDOWN;
        switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: keys.pad(ControllerKeys::up, pressed, bytes); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: keys.pad(ControllerKeys::down, pressed, bytes); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: keys.pad(ControllerKeys::left, pressed, bytes); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            keys.pad(ControllerKeys::right, pressed, bytes);
            break;
        case SDL_CONTROLLER_BUTTON_BACK: keys.back(pressed, bytes); break;
        default: break;
        }
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
        // The raw signed SDL value is passed through. The right stick and the triggers fail both
        // tests and make no bytes.
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) keys.stick_x(event.caxis.value, bytes);
        else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            keys.stick_y(event.caxis.value, bytes);
        break;
    default: break;
    }
}
