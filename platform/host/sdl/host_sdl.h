// The host with a real window (SDL2): the picture at 4:3, sharp at any size,
// letterboxed; key events as PC keyboard bytes; the tick from a monotonic
// clock; a game controller as the cursor keys.
//
// Devices as the BIOS and the mouse driver report them: the first game
// controller (or else the first joystick) is the game port, buttons A, B, X,
// Y (joystick buttons 1 to 4) in bits 4 to 7, clear while pressed; stick A
// is the left stick, B the right one, each axis 0 to 255 with the centre at
// 128. With none attached: buttons F0h, all four axes 0. The mouse reports
// buttons (bit 0 left, 1 right, 2 middle), a position over the picture as
// in mode 13h (x 0 to 639, y 0 to 199), and one mickey for every pixel the
// pointer moves on the desktop.
#pragma once
#include <memory>
#include <string>

#include "platform/pc/host.h"
#include "platform/host/options.h"

// The window host, or null with a one-line reason when no display opens.
std::unique_ptr<Host> make_sdl_host(const Options& options, std::string& error);
