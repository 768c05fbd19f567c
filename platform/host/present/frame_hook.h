// Pictures other than the machine's own 320 x 200, drawn above the platform
// (a sharper or wider view, a heads-up display) and reached only through
// this: the hosts tell the hooks when a game frame was shown, and ask them,
// in the order they were added, for the picture to show, dump or save.
// A hook knows nothing of the host; the host nothing of what a hook draws.
// A run owns its hooks (FrameHooks); nothing of them is global.
#pragma once
#include <memory>
#include <vector>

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

// A run's hooks, owned, asked in the order they were added. The hosts are
// given the run's FrameHooks when they are made; the extras add to it before
// the game starts.
class FrameHooks {
public:
    void add(std::unique_ptr<FrameHook> hook) { hooks_.push_back(std::move(hook)); }
    bool empty() const { return hooks_.empty() && !top_; }
    // The hook drawn over all the others, whatever is added after it (the
    // front door's pause and countdown over the extras).
    void set_top(std::unique_ptr<FrameHook> hook) { top_ = std::move(hook); }
    // Lets go of every hook (the front door, between races).
    void clear() {
        hooks_.clear();
        top_.reset();
    }

    void frame_shown();
    // The screen itself in text mode or with no hooks.
    Picture compose(const Screen& screen, double between, double shape) const;

private:
    std::vector<std::unique_ptr<FrameHook>> hooks_;
    std::unique_ptr<FrameHook> top_;
};

// The picture of the screen with the hooks, if any (null: the screen itself).
Picture compose_picture(const FrameHooks* hooks, const Screen& screen, double between, double shape);

// The shape --dump and the headless host give: a 16:9 display showing the
// 320 x 200 picture at 4:3 (pixels 1.2 times as tall as wide).
constexpr double dump_shape = 16.0 / 9.0 * 1.2;
