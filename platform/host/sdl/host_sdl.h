// The host with a real window (SDL2): the tick from a monotonic clock, key
// events as PC keyboard bytes (paced, so a quick tap reaches a frame), the
// window's hotkeys (Alt+Enter, F12), and the pieces it is made of: the
// presenter (the window and its picture, sdl_presenter.h), the game port
// (a game controller or joystick) and the mouse (sdl_devices.h). Its
// picture is what the run's frame hooks make of the screen. Closing the
// window is Esc.
#pragma once
#include <memory>
#include <string>

#include "platform/host/present/frame_hook.h"
#include "platform/host/run/options.h"
#include "platform/pc/host.h"

// The window host, or null with a one-line reason when no display opens.
std::unique_ptr<Host> make_sdl_host(const Options& options, const FrameHooks& hooks, std::string& error);
