#include "display/video.h"
#include "game/game.h"

std::int16_t start_up_loading(Game*) {
    Fill_Screen(0);
    return 1;
}

void release_loaded_blocks(Game*) {}
