#include "extras/race.h"

#include <algorithm>
#include <cmath>

#include "assets/track.h"
#include "extras/hud_font.h"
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

Picture RaceHook::compose(const Screen&, const Picture& below, double, double) {
    if (frame_ == 0 || !options_.hud) return below;   // still loading: the console's text
    picture_.assign(below.pixels, below.pixels + static_cast<std::size_t>(below.width) * below.height);
    draw_hud(picture_.data(), below.width, below.height,
             hud_text(game_->player.speed, laps_.size() + 1, frame_ - lap_start_, laps_));
    return Picture{picture_.data(), below.width, below.height};
}

HudText hud_text(double speed, std::size_t lap, unsigned long long lap_frames,
                 const std::vector<unsigned long long>& laps) {
    auto time_or_none = [](bool some, unsigned long long frames) { return some ? race_time(frames) : "-:--.--"; };
    HudText text;
    text.lap = "LAP " + std::to_string(lap) + " " + race_time(lap_frames);
    text.last = "LAST " + time_or_none(!laps.empty(), laps.empty() ? 0 : laps.back());
    text.best = "BEST " + time_or_none(!laps.empty(), laps.empty() ? 0 : *std::min_element(laps.begin(), laps.end()));
    text.speed = "SPEED " + std::to_string(std::lround(speed * 100.0)) + "%";
    return text;
}

void draw_hud(std::uint8_t* pixels, int width, int height, const HudText& text) {
    const int scale = height >= 200 ? height / 200 : 1, margin = 3;
    int y = margin;
    for (const std::string* line : {&text.lap, &text.last, &text.best}) {
        draw_hud_text(pixels, width, height, margin, y, scale, *line);
        y += hud_line_step;
    }
    draw_hud_text(pixels, width, height, width / scale - margin - hud_text_width(text.speed) - 1, margin, scale,
                  text.speed);
}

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
    race.hud = options.hud;
    installed = std::make_unique<RaceHook>(game, race);
    add_frame_hook(installed.get());
}

void report_race() {
    if (installed) installed->report(stdout);
}
