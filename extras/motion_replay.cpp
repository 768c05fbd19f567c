#include "extras/motion_replay.h"

#include "assets/track.h"
#include "display/video.h"
#include "extras/laps.h"
#include "game/camera.h"
#include "input/keyboard.h"
#include "platform/host/run/scripted_keys.h"
#include "platform/pc/host.h"

void ReplayTrack::release() {
    if (!game) return;
    num_textures = textures;
    num_walls = walls;
    release_loaded_blocks(game.get());
    game.reset();
}

// game_main up to its frame loop: the mode, then the start-up loading.
bool load_replay_track(ReplayTrack& track) {
    track.release();
    machine_reset();
    track.game = std::make_unique<Game>();
    Game* game = track.game.get();
    game->quit = 0;
    game->player = start_pose;
    Set_Video_Mode(0x13);
    if (!start_up_loading(game)) {
        track.game.reset();
        return false;
    }
    track.textures = num_textures;
    track.walls = num_walls;
    return true;
}

// game_main's frame loop with the picture left out: the same service
// points in the same order (the tick read that starts a frame, the frame
// shown, the reads waiting for the next tick), so the keyboard's bytes reach
// New_Key_Int exactly when they reach it in the game. The race layer sees
// each frame as it does in a run, before the host shows it (RecordingHost),
// so the Esc that ends lap `laps` goes in at the same service point.
ReplayedLaps replay_motion(ReplayTrack& track, const std::vector<KeyEvent>& keys, unsigned long long last_frame,
                           int laps, const ReplayFrame& seen) {
    Game* game = track.game.get();
    // The counts the loader left for this track's arrays (another track may have been loaded since).
    num_textures = track.textures;
    num_walls = track.walls;
    auto host = std::make_unique<ScriptedHost>(std::make_unique<BareHost>(), ScriptedKeys(keys, last_frame));
    ScriptedKeys& scripted = host->keys();
    machine_reset(std::move(host));

    game->quit = 0;
    game->player = start_pose;
    Install_Keyboard();

    // The race layer's count (extras/race.cpp): the gate from the walls, the
    // hoverpad starting on it; no lap counts after lap `laps`.
    LapRule rule = lap_rule(start_gate(game->walls, num_walls));
    Player last = start_pose;
    ReplayedLaps out;
    unsigned long long lap_start = 0;
    bool ended = false;
    while (game->quit == 0) {
        std::uint16_t start_tick = *clock_ptr;
        motion_step(game);
        const Player& now = game->player;
        ++out.frames;
        bool lap = lap_step(&rule, last.x, last.y, now.x, now.y);
        last = now;
        if (lap && !ended) {
            out.laps.push_back(out.frames - lap_start);
            lap_start = out.frames;
            if (laps > 0 && out.laps.size() >= static_cast<std::size_t>(laps)) {
                ended = true;
                scripted.press_esc();
            }
        }
        pc_frame_shown();
        if (seen) seen(out.frames, now);
        while (static_cast<std::int16_t>(*clock_ptr - start_tick) == 0) {}
    }
    Delete_Keyboard();
    return out;
}
