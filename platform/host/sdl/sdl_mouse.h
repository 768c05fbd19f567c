// The PC's mouse over SDL's: buttons (bit 0 left, 1 right, 2 middle), the
// position over the picture as a mouse driver reports it in mode 13h (the
// presenter knows where the picture is), and one mickey for every pixel the
// pointer moves on the desktop, counted between two reads of the motion.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "platform/host/sdl/sdl_presenter.h"

class SdlMouse {
public:
    void moved(const SDL_MouseMotionEvent& motion) {
        mickeys_x_ += motion.xrel;
        mickeys_y_ += motion.yrel;
    }
    void status(const SdlPresenter& presenter, std::uint16_t& buttons, std::uint16_t& x,
                std::uint16_t& y) const;
    void motion(std::int16_t& dx, std::int16_t& dy);

private:
    long long mickeys_x_ = 0, mickeys_y_ = 0;
};
