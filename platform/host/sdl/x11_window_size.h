// Fullscreen on an X server with no window manager (a bare Xvfb, a kiosk):
// SDL asks the window manager for it, nobody answers, and the X window
// keeps its old size while SDL draws for the size it asked for, so only a
// corner of the picture shows until the window is resized. Here the window
// is moved and sized to what SDL draws for: the display's bounds when
// fullscreen, its own size and place otherwise. Where a window manager
// runs, or the video is not X11, nothing is done.
#pragma once
#include <SDL.h>

void match_x11_window(SDL_Window* window);
