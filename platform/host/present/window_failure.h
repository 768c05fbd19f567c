// What the game says when no window can open for want of a display: which
// display it looked for, why that failed, and what to do instead.
#pragma once
#include <string>

// display and wayland_display: $DISPLAY and $WAYLAND_DISPLAY (null when
// unset); sdl_error: what SDL said.
std::string no_display_message(const char* display, const char* wayland_display, const std::string& sdl_error);
