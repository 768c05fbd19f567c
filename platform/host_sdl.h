// The host with a real window (SDL2): the picture at 4:3, sharp at any size,
// letterboxed; key events as PC keyboard bytes; the tick from a monotonic
// clock; a game controller as the cursor keys.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/key_script.h"
#include "platform/options.h"

// The window host, or null with a one-line reason when no display opens.
// keys: a key script or demo to play into the window as well (may be empty).
std::unique_ptr<Host> make_sdl_host(const Options& options, std::vector<KeyEvent> keys,
                                    std::string& error);
