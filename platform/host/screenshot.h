// Screenshots: the screen as an 8-bit indexed PNG (as --dump writes frames)
// named hoverpad-NNNN.png, the first number from 0001 not yet taken.
#pragma once
#include <string>

#include "platform/pc/host.h"

// The first free name in dir ("" for the current directory), or "" when
// all 9999 are taken.
std::string next_screenshot_name(const std::string& dir);

// Writes the screen to the first free name in dir; returns the file's path,
// or "" with a message when nothing could be written (text mode, all names
// taken, a write error).
std::string take_screenshot(const Screen& screen, const std::string& dir, std::string& error);
