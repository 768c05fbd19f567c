// Where the hoverpad is `t` of the way (0 to 1) from one game frame to the
// next, for views drawn between them: position, heading (the short way
// round, kept in [0, 360)), speed and turn rate in a straight line. t = 0
// and t = 1 give the two frames' own records exactly.
#pragma once

#include "game/game.h"

Player player_between(const Player& from, const Player& to, double t);
