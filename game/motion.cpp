#include "game/game.h"
#include "input/keyboard.h"

void motion_step(Game* game) {
    if (key_table[key_esc] == 1) game->quit = 1;
}
