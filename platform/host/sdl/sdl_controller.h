// An SDL game controller's events as what the controller does (ControllerKeys:
// the cursor keys and Esc from the d-pad, the left stick and Back).
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/host/controller_keys.h"

// Button and axis events of the controller that drives; others are ignored.
void feed_controller_event(ControllerKeys& keys, const SDL_Event& event,
                           std::vector<std::uint8_t>& bytes);
