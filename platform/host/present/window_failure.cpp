/*
 * Builds the error text from the first case that fits: an X display, a Wayland display, or
 * neither.
 */
#include "platform/host/present/window_failure.h"

std::string no_display_message(const char* display, const char* wayland_display, const std::string& sdl_error) {
    const std::string instead = ", or use --headless to run without a window";
    // Adds nothing when SDL gave no reason, so no empty brackets appear.
    const std::string said = sdl_error.empty() ? "" : " (" + sdl_error + ")";
    // An empty variable counts as unset. With both variables set, only the X display is named.
    if (display && *display)
        return "cannot open a window: the X display DISPLAY=" + std::string(display) + " cannot be reached" + said +
               "; check that its X server runs and lets you in" + instead;
    if (wayland_display && *wayland_display)
        return "cannot open a window: the Wayland display WAYLAND_DISPLAY=" + std::string(wayland_display) +
               " cannot be reached" + said + "; check that its compositor runs" + instead;
    // SDL's own words (the drivers it tried) say nothing more here.
    return "cannot open a window: DISPLAY is not set, so there is no display to show one on; "
           "start the game in a desktop session" +
           instead;
}
