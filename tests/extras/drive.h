// A pinned drive (its track and pictures, its key script) run in this
// process on the headless machine, with a look at the game after every
// frame shown, while the frame is on the screen.
#pragma once
#include <functional>
#include <ostream>
#include <string>

#include "game/game.h"
#include "platform/pc/host.h"

struct Drive {
    const char* name;
    const char* track;   // below the source tree; the pictures are data/'s
    const char* keys;
};
inline void PrintTo(const Drive& drive, std::ostream* os) { *os << drive.name; }
inline const Drive default_drive{"default", "data/track", "tests/e2e/default_track.keys"};
inline const Drive big_drive{"big", "bench/tracks/big/track", "tests/e2e/big_track.keys"};

// Calls seen(game, screen, frame) after each game frame; the run ends as
// the drive's script ends it. Returns the number of frames.
unsigned long long run_drive(const Drive& drive, Game* game,
                             const std::function<void(const Game&, const Screen&, unsigned long long)>& seen);
