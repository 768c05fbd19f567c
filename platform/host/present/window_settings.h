// What the front door (platform/host/menu) changes of a window between
// races and asks of it during one, without knowing it is SDL's: the view
// options of the menu's View page, and the pause key and the controller's
// Start, which the game never hears of; and what the run keeps of it in the
// config file when it ends.
#pragma once

#include "platform/host/run/options.h"

class KeyBindings;

class WindowSettings {
public:
    virtual ~WindowSettings() = default;
    // Shows the frame counter, smooth frames, fullscreen and the window's
    // scale as options now says.
    virtual void apply_view(const Options& options) = 0;
    // The Pause key, or a controller button bound to pause, was pressed since the last call.
    virtual bool take_pause_press() = 0;
    // A race from the menu: its controller buttons as bound (null after it:
    // the d-pad, Start and Back as ever).
    virtual void bind_controls(const KeyBindings* bindings) = 0;
    // The controller button last pressed since the last call (SDL's
    // numbering, key_bindings.h), or -1: for rebinding in the menu.
    virtual int take_pad_button() = 0;
    // The window was closed since the last call (which is Esc to the plain game).
    virtual bool take_close_request() = 0;
    // The window as the player left it: fullscreen or not, and its size out
    // of fullscreen, "WxH", when it was changed since the window opened ("" if not).
    virtual void window_state(bool& fullscreen, std::string& size) const = 0;
};
