/*
 * Maps SDL's button mask and pointer position to what a PC mouse reports, and hands out the motion
 * summed since the last read.
 */
#include "platform/host/sdl/sdl_mouse.h"

#include <algorithm>

void SdlMouse::status(const SdlPresenter& presenter, std::uint16_t& buttons, std::uint16_t& x,
                      std::uint16_t& y) const {
    int mx = 0, my = 0;
    Uint32 state = SDL_GetMouseState(&mx, &my);
    buttons = 0;
    if (state & SDL_BUTTON(SDL_BUTTON_LEFT)) buttons |= 1;
    if (state & SDL_BUTTON(SDL_BUTTON_RIGHT)) buttons |= 2;
    if (state & SDL_BUTTON(SDL_BUTTON_MIDDLE)) buttons |= 4;
    presenter.mouse_position(mx, my, x, y);
}

void SdlMouse::motion(std::int16_t& dx, std::int16_t& dy) {
    dx = static_cast<std::int16_t>(std::clamp<long long>(mickeys_x_, -32768, 32767));
    dy = static_cast<std::int16_t>(std::clamp<long long>(mickeys_y_, -32768, 32767));
    // Both sums restart at zero even after clamping: 40000 reads as 32767 and the other 7233 are
    // dropped.
    mickeys_x_ = mickeys_y_ = 0;
}
