// The race layer (--laps, --hud, --ghost): a frame hook that follows the
// game's player after every frame, counts its laps by the rule of
// extras/laps.h and times them in frames; --laps N ends the run after lap N
// as Esc would. It reads the game's records and changes nothing of them.
#pragma once
#include <cstdio>
#include <memory>
#include <vector>

#include "extras/laps.h"
#include "game/game.h"
#include "platform/host/frame_hook.h"

struct Options;

struct RaceOptions {
    int laps = 0;   // end after this lap (0: never)
};

class RaceHook : public FrameHook {
public:
    RaceHook(const Game* game, const RaceOptions& options) : game_(game), options_(options) {}

    void frame_shown() override;
    Picture compose(const Screen& screen, const Picture& below, double between, double shape) override;

    // The frames of each lap counted so far.
    const std::vector<unsigned long long>& laps() const { return laps_; }
    // "lap K: M:SS.ss (F frames)" a lap, then "best: ...", when laps were
    // counted, from a new line (the game's own ends without a line feed).
    void report(std::FILE* out) const;

private:
    const Game* game_;
    RaceOptions options_;
    unsigned long long frame_ = 0, lap_start_ = 0;
    Player last_{};
    LapRule rule_{};
    bool ended_ = false;   // the last lap asked for is done
    std::vector<unsigned long long> laps_;
};

// Adds the hook when the options ask for the race layer; game must outlive it.
void install_race(const Game* game, const Options& options);
// The installed hook's lap lines on standard output, after the game.
void report_race();
