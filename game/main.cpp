// The entry point. The PC is switched on first (the command line only
// chooses how it is shown and driven), then the game runs exactly as it did
// at the DOS prompt, with the extra views, if asked for, drawn beside it.
// HOVERPAD_RAY_KERNEL, which picks the ray search's kernel, is read before
// anything starts.
#include <cstdio>
#include <string>

#include "assets/track.h"
#include "extras/race.h"
#include "extras/track_check.h"
#include "extras/track_files.h"
#include "extras/track_map.h"
#include "extras/views.h"
#include "game/devices_demo.h"
#include "game/game.h"
#include "platform/host/run/power.h"
#include "render/ray_search.h"

namespace {
Game game;
}

int main(int argc, char** argv) {
    if (const char* wrong = choose_ray_kernel_from_environment()) {
        std::fprintf(stderr, "hoverpad: %s\n", wrong);
        return 2;
    }
    int run = pc_power_on(argc, argv, track_files);
    if (pc_vanilla_limits()) set_track_limits({original_texture_limit, original_wall_limit});
    if (run == pc_run_devices_demo) return pc_power_off(devices_demo());
    if (run == pc_run_check) return pc_power_off(check_track(pc_extras_run().shown_dir));
    if (run == pc_run_map) return pc_power_off(draw_track_map(pc_extras_run().map, pc_extras_run().trace));
    if (run != pc_run_game) return run;
    // The race layer draws over the views.
    install_views(&game, pc_options());
    std::string error;
    if (!install_race(&game, pc_options(), error)) {
        std::fprintf(stderr, "hoverpad: %s\n", error.c_str());
        return pc_power_off(2);
    }
    // The game returns 0 when the track did not load, and otherwise the word
    // the final mode switch left, never 0 on this PC: the exit status says
    // which, as a shell expects (0 after a normal run, 1 after a failure).
    int status = game_main(&game) == 0 ? pc_track_not_loaded() : 0;
    if (!report_race() && status == 0) status = 1;   // a best lap not kept is an output not written
    return pc_power_off(status);
}
