// The entry point and the frame loop. The PC is switched on first (the
// command line only chooses how it is shown and driven), then the game runs
// exactly as it did at the DOS prompt.
#include <cstring>

#include "display/video.h"
#include "game/game.h"
#include "input/keyboard.h"
#include "platform/power.h"

const pc_far_word_ptr clock_ptr{0x0000, 0x046C};

namespace {
Game game;
}

int main(int argc, char** argv) {
    if (int stop = pc_power_on(argc, argv); stop >= 0) return stop;

    game.quit = 0;
    game.player = Player{0.0, 1.0, 0.0, 0.0, 0.0};
    Set_Video_Mode(0x13);
    // A track that does not load ends the run at once, its message left on
    // the screen; the status says it failed.
    if (!start_up_loading(&game)) return pc_power_off(1);
    Install_Keyboard();

    while (game.quit == 0) {
        std::uint16_t start_tick = *clock_ptr;
        std::memset(double_buffer, 16, 32000);           // sky, rows 0-99
        std::memset(double_buffer + 32000, 2, 32000);    // ground, rows 100-199
        motion_step(&game);
        view_step(&game);
        Double2Video();
        const Player& p = game.player;
        pc_trace_state(p.x, p.y, p.speed, p.heading, p.turn_rate);
        while (static_cast<std::int16_t>(*clock_ptr - start_tick) == 0) {
        }
    }

    Delete_Keyboard();
    release_loaded_blocks(&game);
    Set_Video_Mode(3);
    return pc_power_off(0);
}
