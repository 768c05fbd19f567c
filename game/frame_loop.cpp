// The game from the DOS prompt to its return: start-up, the frame loop and
// shut-down. The emulated PC is already switched on when this runs.
#include "display/video.h"
#include "game/camera.h"
#include "game/game.h"
#include "input/keyboard.h"

const pc_far_word_ptr clock_ptr{0x0000, 0x046C};

std::int16_t game_main(Game* game) {
    game->quit = 0;
    game->player = start_pose;
    Set_Video_Mode(0x13);
    // A track that does not load ends the run at once, its message left on
    // the screen.
    if (!start_up_loading(game)) return 0;
    Install_Keyboard();

    while (game->quit == 0) {
        std::uint16_t start_tick = *clock_ptr;
        fill_sky_and_ground(double_buffer, screen_width, screen_height);   // rows 0-99, 100-199
        motion_step(game);
        view_step(game);
        Double2Video();
        const Player& p = game->player;
        pc_trace_state(p.x, p.y, p.speed, p.heading, p.turn_rate);
        while (static_cast<std::int16_t>(*clock_ptr - start_tick) == 0) {}
    }

    Delete_Keyboard();
    release_loaded_blocks(game);
    return static_cast<std::int16_t>(Set_Video_Mode(3));
}
