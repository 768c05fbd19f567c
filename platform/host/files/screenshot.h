// Screenshots: the screen as an 8-bit indexed PNG (as --dump writes frames)
// named hoverpad-NNNN.png, the first number from 0001 not yet taken, in the
// directory the game was started in, unless that is a track's own folder
// (one with a 'track' file: the game's content, as data/ is for ./play);
// else, or where it cannot be written (an installed game started in a
// read-only place), in $XDG_PICTURES_DIR/hoverpad, else in the user's data
// folder, $XDG_DATA_HOME/hoverpad/screenshots (made when needed). A number is taken only while nothing has it, so
// two games in one folder never write one picture over the other.
#pragma once
#include <string>
#include <vector>

#include "platform/host/present/picture.h"
#include "platform/pc/host.h"

// The first free name in dir ("" for the current directory), or "" when
// all 9999 are taken.
std::string next_screenshot_name(const std::string& dir);

// Where screenshots go, in order of preference, for a game started in start_dir.
std::vector<std::string> screenshot_dirs(const std::string& start_dir);

// Writes the picture shown for the screen (the screen's own, or the frame
// hooks' of it) to the first free name in the first of dirs that can be
// written (the last is tried whatever it is); returns the file's path, or ""
// with a message when nothing could be written (text mode, all names taken,
// a write error).
std::string take_screenshot(const Screen& screen, const Picture& picture, const std::vector<std::string>& dirs,
                            std::string& error);
