// What the front door (platform/host/menu) changes of a window between
// races and asks of it during one, without knowing it is SDL's: the view
// options of the menu's View page, and the pause key and the controller's
// Start, which the game never hears of; and what the run keeps of it in the
// config file when it ends.
#pragma once

#include "platform/host/run/options.h"

class WindowSettings {
public:
    virtual ~WindowSettings() = default;
    // Shows the frame counter, smooth frames, fullscreen and the window's
    // scale as options now says.
    virtual void apply_view(const Options& options) = 0;
    // Pause or the controller's Start was pressed since the last call.
    virtual bool take_pause_press() = 0;
    // The window was closed since the last call (which is Esc to the plain game).
    virtual bool take_close_request() = 0;
    // The window as the player left it: fullscreen or not, and its size out
    // of fullscreen, "WxH", when it was changed since the window opened ("" if not).
    virtual void window_state(bool& fullscreen, std::string& size) const = 0;
};
