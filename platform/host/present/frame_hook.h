// Pictures other than the machine's own 320 x 200, drawn above the platform
// (a sharper or wider view, a heads-up display) and reached only through
// this: the hosts tell the hooks when a game frame was shown, and ask them,
// in the order they were added, for the picture to show, dump or save.
// A hook knows nothing of the host; the host nothing of what a hook draws.
#pragma once
#include "platform/host/present/picture.h"
#include "platform/pc/host.h"

class FrameHook {
public:
    virtual ~FrameHook() = default;
    // A game frame is on the screen (before it is dumped): keep what the
    // pictures of it need.
    virtual void frame_shown() = 0;
    // The picture for screen (mode 13h), `between` of the way (0 to 1) from
    // the game frame before the last one shown to the last one. `below` is
    // what the hooks before this one made, at first the screen itself;
    // `shape` is how many columns a row the display has room for (1.6 is
    // the screen's own 320 x 200). Returning below changes nothing; what is
    // returned stays valid until the next call.
    virtual Picture compose(const Screen& screen, const Picture& below, double between, double shape) = 0;
};

// Hooks are kept, not owned, and asked in the order they were added.
void add_frame_hook(FrameHook* hook);
void remove_frame_hooks();

void frame_hooks_frame_shown();
// The screen itself in text mode or with no hooks.
Picture compose_picture(const Screen& screen, double between, double shape);

// The shape --dump and the headless host give: a 16:9 display showing the
// 320 x 200 picture at 4:3 (pixels 1.2 times as tall as wide).
constexpr double dump_shape = 16.0 / 9.0 * 1.2;
