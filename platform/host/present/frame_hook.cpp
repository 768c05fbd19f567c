/*
 * Runs a game frame's picture through the hooks in turn, each receiving what the one before it
 * returned, with the top hook last so that it has the final say.
 */
#include "platform/host/present/frame_hook.h"

void FrameHooks::frame_shown() {
    for (const std::unique_ptr<FrameHook>& hook : hooks_) hook->frame_shown();
    if (top_) top_->frame_shown();
}

Picture FrameHooks::compose(const Screen& screen, double between, double shape) const {
    Picture picture{screen.pixels, pc_screen_width, pc_screen_height};
    // Outside mode 13h no hook is asked, so hooks may count on that mode.
    if (screen.mode != 0x13) return picture;
    for (const std::unique_ptr<FrameHook>& hook : hooks_) picture = hook->compose(screen, picture, between, shape);
    if (top_) picture = top_->compose(screen, picture, between, shape);
    return picture;
}

Picture compose_picture(const FrameHooks* hooks, const Screen& screen, double between, double shape) {
    if (hooks) return hooks->compose(screen, between, shape);
    return Picture{screen.pixels, pc_screen_width, pc_screen_height};
}
