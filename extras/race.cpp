#include "extras/race.h"

#include <algorithm>

#include "assets/track.h"
#include "platform/host/options.h"
#include "platform/host/power.h"

void RaceHook::frame_shown() {
    if (frame_ == 0) {
        // The track is loaded by the first frame; the hoverpad starts on the gate.
        rule_ = lap_rule(start_gate(game_->walls, num_walls));
        last_ = Player{0.0, 1.0, 0.0, 0.0, 0.0};
    }
    ++frame_;
    const Player& now = game_->player;
    bool lap = lap_step(&rule_, last_.x, last_.y, now.x, now.y);
    last_ = now;
    if (!lap || ended_) return;
    laps_.push_back(frame_ - lap_start_);
    lap_start_ = frame_;
    if (options_.laps > 0 && laps_.size() >= static_cast<std::size_t>(options_.laps)) {
        ended_ = true;
        pc_end_run_as_esc();
    }
}

Picture RaceHook::compose(const Screen&, const Picture& below, double, double) { return below; }

void RaceHook::report(std::FILE* out) const {
    if (laps_.empty()) return;
    std::fputc('\n', out);   // the game's own line ends without one
    for (std::size_t k = 0; k < laps_.size(); ++k)
        std::fprintf(out, "lap %zu: %s (%llu frames)\n", k + 1, race_time(laps_[k]).c_str(), laps_[k]);
    unsigned long long best = *std::min_element(laps_.begin(), laps_.end());
    std::fprintf(out, "best: %s (%llu frames)\n", race_time(best).c_str(), best);
}

namespace {
std::unique_ptr<RaceHook> installed;
}

void install_race(const Game* game, const Options& options) {
    if (options.laps == 0 && !options.hud && !options.ghost) return;
    RaceOptions race;
    race.laps = options.laps;
    installed = std::make_unique<RaceHook>(game, race);
    add_frame_hook(installed.get());
}

void report_race() {
    if (installed) installed->report(stdout);
}
