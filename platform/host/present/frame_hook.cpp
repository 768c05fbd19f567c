#include "platform/host/present/frame_hook.h"

#include <vector>

namespace {
std::vector<FrameHook*>& hooks() {
    static std::vector<FrameHook*> list;
    return list;
}
}  // namespace

void add_frame_hook(FrameHook* hook) { hooks().push_back(hook); }
void remove_frame_hooks() { hooks().clear(); }

void frame_hooks_frame_shown() {
    for (FrameHook* hook : hooks()) hook->frame_shown();
}

Picture compose_picture(const Screen& screen, double between, double shape) {
    Picture picture{screen.pixels, pc_screen_width, pc_screen_height};
    if (screen.mode != 0x13) return picture;
    for (FrameHook* hook : hooks()) picture = hook->compose(screen, picture, between, shape);
    return picture;
}
