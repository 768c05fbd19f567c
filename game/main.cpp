// The entry point. The PC is switched on first (the command line only
// chooses how it is shown and driven), then the game runs exactly as it did
// at the DOS prompt.
#include "game/game.h"
#include "platform/power.h"

namespace {
Game game;
}

int main(int argc, char** argv) {
    if (int stop = pc_power_on(argc, argv); stop >= 0) return stop;
    // The game returns 0 when the track did not load, and otherwise the word
    // the final mode switch left, never 0 on this PC: the exit status says
    // which, as a shell expects (0 after a normal run, 1 after a failure).
    return pc_power_off(game_main(&game) == 0 ? 1 : 0);
}
