// The entry point. The PC is switched on first (the command line only
// chooses how it is shown and driven), then the game runs exactly as it did
// at the DOS prompt, with the extras, if asked for, given the run to draw
// beside it. HOVERPAD_RAY_KERNEL, which picks the ray search's kernel, is
// read before anything starts.
#include <cstdio>
#include <memory>
#include <string>

#include "assets/track.h"
#include "extras/best_laps.h"
#include "extras/lap_submit.h"
#include "extras/race.h"
#include "extras/server_world_table.h"
#include "extras/sound/door_sounds.h"
#include "extras/sound/sound_hook.h"
#include "extras/track_check.h"
#include "extras/track_files.h"
#include "extras/track_map.h"
#include "extras/views.h"
#include "game/devices_demo.h"
#include "game/game.h"
#include "platform/host/menu/front_door_session.h"
#include "platform/host/present/scaler_kernel.h"
#include "platform/host/run/power.h"
#include "render/ray_search.h"

namespace {
Game game;

// The front door's sounds for a --menu session (null otherwise).
DoorSounds* door_sounds = nullptr;

// One race as a run plays it: the extras given the run, the game from its
// start to its end, the laps reported.
int race(Run& run, RaceReport* report) {
    // The race layer draws over the views.
    add_views(&game, run);
    std::string error;
    const RaceHook* race = nullptr;
    if (!add_race(&game, run, race, error)) {
        std::fprintf(stderr, "hoverpad: %s\n", error.c_str());
        return 2;
    }
    SoundHook* sound = nullptr;
    if (!add_sound(&game, run, sound, error, door_sounds ? door_sounds->session() : nullptr)) {
        std::fprintf(stderr, "hoverpad: %s\n", error.c_str());
        return 1;
    }
    // The game returns 0 when the track did not load, and otherwise the word
    // the final mode switch left, never 0 on this PC: the exit status says
    // which, as a shell expects (0 after a normal run, 1 after a failure).
    if (door_sounds) door_sounds->race(sound);
    int status = game_main(&game) == 0 ? run.track_not_loaded() : 0;
    if (door_sounds) door_sounds->race(nullptr);
    if (sound && !sound->finish(error)) {
        if (!error.empty()) std::fprintf(stderr, "hoverpad: %s\n", error.c_str());
        if (status == 0) status = 1;
    }
    if (race && !report_race(*race) && status == 0) status = 1;   // a best lap not kept is an output not written
    // A lap not sent (or refused) is an output not written too.
    const Options& options = run.options();
    if (race && !options.submit.empty() && status == 0 && !submit_best_lap(*race, options, run.demo_text())) status = 1;
    if (race && report) {
        report->results = race->result_lines();
        report->best = race->best_text();
    }
    return status;
}

}   // namespace

int main(int argc, char** argv) {
    for (const char* wrong : {choose_ray_kernel_from_environment(), choose_scaler_kernel_from_environment()})
        if (wrong) {
            std::fprintf(stderr, "hoverpad: %s\n", wrong);
            return 2;
        }
    Run run = power_on(argc, argv, track_files);
    const Options& options = run.options();
    if (options.vanilla_limits) set_track_limits({original_texture_limit, original_wall_limit});
    switch (run.kind()) {
    case RunKind::ended: return run.status();
    case RunKind::devices_demo: return run.power_off(devices_demo());
    case RunKind::check: return run.power_off(check_track(run.shown_dir()));
    case RunKind::map:
        return run.power_off(draw_track_map({options.map, options.trace, options.map_area, run.shown_dir()}));
    case RunKind::menu: {
        // Each race from the menu starts as a new process would: the
        // machine switched on afresh (start_race), the game's state new.
        // The kept bests are the player's: a script's headless menu shows none unless given --keep-best.
        // The server laps go to (--submit) gives the world table.
        std::unique_ptr<WorldTable> world = make_server_world_table(options);
        DoorSounds sounds(options.headless);
        door_sounds = &sounds;
        run.set_front_door_sounds(&sounds);
        int status = run_front_door(
            run,
            [](Run& r, RaceReport& report) {
                game = Game{};
                return race(r, &report);
            },
            options.headless && !options.keep_best ? BestFunction() : BestFunction(kept_best_of), world.get());
        run.set_front_door_sounds(nullptr);
        door_sounds = nullptr;
        sounds.close();   // ramped out before the window (and its audio) goes
        return run.power_off(status);
    }
    case RunKind::game: break;
    }
    return run.power_off(race(run, nullptr));
}
