#include "game/game.h"

void view_step(Game*) {}
