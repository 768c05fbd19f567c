#include "platform/host/sdl/sdl_controller.h"

namespace {
constexpr std::uint8_t direction_make[] = {0x48, 0x50, 0x4B, 0x4D};   // up, down, left, right
constexpr std::uint8_t esc_make = 0x01;
}  // namespace

void ControllerKeys::feed(const SDL_Event& event, std::vector<std::uint8_t>& bytes) {
    switch (event.type) {
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        bool pressed = event.type == SDL_CONTROLLERBUTTONDOWN;
        switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: pad_[up] = pressed; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: pad_[down] = pressed; break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: pad_[left] = pressed; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: pad_[right] = pressed; break;
        case SDL_CONTROLLER_BUTTON_BACK:
            if (pressed != back_) {
                back_ = pressed;
                bytes.push_back(pressed ? esc_make : static_cast<std::uint8_t>(esc_make | 0x80));
            }
            return;
        default: return;
        }
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        int v = event.caxis.value;
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            stick_[left] = v <= -dead_zone;
            stick_[right] = v >= dead_zone;
        } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {   // down is positive
            stick_[up] = v <= -dead_zone;
            stick_[down] = v >= dead_zone;
        } else {
            return;
        }
        break;
    }
    default: return;
    }
    update(bytes);
}

void ControllerKeys::release_all(std::vector<std::uint8_t>& bytes) {
    for (int d = 0; d < directions; ++d) pad_[d] = stick_[d] = false;
    update(bytes);
    if (back_) {
        back_ = false;
        bytes.push_back(esc_make | 0x80);
    }
}

void ControllerKeys::update(std::vector<std::uint8_t>& bytes) {
    for (int d = 0; d < directions; ++d) {
        bool now = pad_[d] || stick_[d];
        if (now == held_[d]) continue;
        held_[d] = now;
        bytes.push_back(0xE0);
        bytes.push_back(now ? direction_make[d] : static_cast<std::uint8_t>(direction_make[d] | 0x80));
    }
}

std::uint16_t game_port_axis(Sint16 value) {
    return static_cast<std::uint16_t>((static_cast<int>(value) + 32768) >> 8);
}

std::uint8_t game_port_buttons(bool b1, bool b2, bool b3, bool b4) {
    std::uint8_t status = 0xF0;
    if (b1) status &= ~0x10;
    if (b2) status &= ~0x20;
    if (b3) status &= ~0x40;
    if (b4) status &= ~0x80;
    return status;
}
