#include "extras/race.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "assets/track.h"
#include "extras/best_laps.h"
#include "extras/between_frames.h"
#include "extras/ghost_file.h"
#include "extras/hud_font.h"
#include "extras/wide_view.h"
#include "game/camera.h"
#include "game/view.h"
#include "maths/trig.h"
#include "platform/host/run/power.h"
#include "platform/pc/host.h"
#include "render/sprite.h"

// The track is loaded by the first frame; the hoverpad starts on the gate.
// The ghost is the --ghost FILE's lap, else the player's best, else the lap
// a track brings beside it (best.ghost, as a package holds it).
void RaceHook::start() {
    rule_ = lap_rule(start_gate(game_->walls, num_walls));
    last_ = start_pose;
    start_from_kept_best();
    std::string error;
    if (!options_.ghost || !options_.ghost_lap.empty() || access("best.ghost", F_OK) != 0) return;
    if (!read_ghost("best.ghost", options_.ghost_lap, error))
        std::fprintf(stderr, "hoverpad: %s; no ghost to race\n", error.c_str());
}

void RaceHook::start_from_kept_best() {
    if (!options_.keep_best) return;
    best_path_ = best_lap_path(track_digest(game_));
    if (best_path_.empty())
        std::fputs("hoverpad: no data folder (neither XDG_DATA_HOME nor HOME says where one is); the best laps "
                   "are not kept\n",
                   stderr);
    std::vector<TracePoint> best;
    std::string error;
    if (best_path_.empty() || access(best_path_.c_str(), F_OK) != 0) return;
    if (!read_ghost(best_path_, best, error)) {
        std::fprintf(stderr, "hoverpad: %s; a better lap will take its place\n", error.c_str());
        return;
    }
    best_frames_ = best.size();
    if (options_.ghost_lap.empty()) options_.ghost_lap = std::move(best);
}

void RaceHook::frame_shown() {
    if (frame_ == 0) start();
    ++frame_;
    const Player& now = game_->player;
    bool lap = lap_step(&rule_, last_.x, last_.y, now.x, now.y);
    before_last_ = frame_ == 1 ? now : last_;
    last_ = now;
    if (ended_) return;
    lap_path_.push_back(TracePoint{now.x, now.y, now.speed, now.heading, now.turn_rate, frame_ - lap_start_, 0});
    if (lap) lap_done(frame_ - lap_start_);
}

void RaceHook::lap_done(unsigned long long frames) {
    laps_.push_back(frames);
    new_best_.push_back(best_frames_ == 0 || frames < best_frames_);
    lap_start_ = frame_;
    if (options_.laps > 0 && laps_.size() >= static_cast<std::size_t>(options_.laps)) {
        ended_ = true;
        options_.end.as_esc();
    }
    std::vector<TracePoint> lap = std::move(lap_path_);
    lap_path_.clear();
    if (best_frames_ != 0 && frames >= best_frames_) return;
    best_frames_ = frames;
    if (!best_path_.empty() && !keep_failed_) {   // a failure is said once
        std::string error;
        std::string text = ghost_text({"hoverpad ghost: a lap of " + std::to_string(frames) + " frames (" +
                                           race_time(frames) + ")",
                                       "track " + track_digest(game_)},
                                      lap);
        std::vector<TracePoint> kept;
        if (!keep_best_lap(best_path_, frames, text, kept, error)) {
            std::fprintf(stderr, "hoverpad: %s; the best lap is not kept\n", error.c_str());
            keep_failed_ = true;
        } else if (!kept.empty()) {
            // Another run kept a better lap meanwhile: that is the one to beat and to race.
            best_frames_ = kept.size();
            lap = std::move(kept);
        }
    }
    if (!from_file_) options_.ghost_lap = std::move(lap);
}

bool RaceHook::ghost_at(double between, Player* ghost) const {
    const std::vector<TracePoint>& lap = options_.ghost_lap;
    if (!options_.ghost || lap.empty()) return false;
    // On the frame a lap ends the ghost is at its own lap's end.
    unsigned long long k = frame_ - lap_start_;
    if (k == 0) k = lap.size();
    if (k > lap.size()) return false;
    auto player = [](const TracePoint& p) { return Player{p.x, p.y, p.speed, p.heading, p.turn_rate}; };
    Player to = player(lap[k - 1]);
    *ghost = player_between(k >= 2 ? player(lap[k - 2]) : to, to, between);
    return true;
}

// The ghost as the game draws its own hoverpad (the same billboard, hidden
// behind walls by the picture's depth row), every other pixel of it; where
// it is farther than the player's, the player's sprite is drawn again over it.
void RaceHook::draw_ghost(const Picture& below, double between) {
    Player ghost;
    if (!ghost_at(below.depth_row ? between : 1.0, &ghost)) return;
    const int n = std::max(1, below.height / 200);
    // The machine's screen is the game's frame, seen from its camera; a
    // hook's picture is drawn from the player `between` the last two frames.
    const Player player = below.depth_row ? player_between(before_last_, last_, between) : last_;
    Camera camera = camera_behind(player);
    SpriteTarget target{picture_.data(), below.width, below.height, n, (below.width - 320 * n) / 2,
                        below.depth_row ? below.depth_row : game_->depth_row, true};
    const Texture* ghost_sprite = &game_->sprite_frames[hoverpad_frame(ghost.turn_rate)];
    draw_wide_sprite(target, ghost_sprite, &camera, ghost.x, ghost.y, hoverpad_drop * n, hoverpad_scale * n);
    SpriteSight seen = sprite_sight(&camera, ghost.x, ghost.y), own = sprite_sight(&camera, player.x, player.y);
    if (seen.c * seen.d > own.c * own.d) {
        target.every_other = false;
        draw_wide_sprite(target, &game_->sprite_frames[hoverpad_frame(player.turn_rate)], &camera, player.x,
                         player.y, hoverpad_drop * n, hoverpad_scale * n);
    }
}

Picture RaceHook::compose(const Screen&, const Picture& below, double between, double) {
    if (frame_ == 0 || (!options_.hud && !options_.ghost)) return below;   // still loading: the console's text
    picture_.assign(below.pixels, below.pixels + static_cast<std::size_t>(below.width) * below.height);
    if (options_.ghost) draw_ghost(below, between);
    if (options_.hud) {
        // After the last lap of --laps N the run is ending: the HUD shows that lap, finished.
        std::size_t lap = ended_ ? laps_.size() : laps_.size() + 1;
        unsigned long long lap_frames = ended_ ? laps_.back() : frame_ - lap_start_;
        draw_hud(picture_.data(), below.width, below.height,
                 hud_text(game_->player.speed, lap, lap_frames, laps_), options_.hud_top);
    }
    return Picture{picture_.data(), below.width, below.height, below.depth_row};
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

void draw_hud(std::uint8_t* pixels, int width, int height, const HudText& text, int top) {
    const int scale = height >= 200 ? height / 200 : 1, margin = 3;
    int y = top;
    for (const std::string* line : {&text.lap, &text.last, &text.best}) {
        draw_hud_text(pixels, width, height, margin, y, scale, *line);
        y += hud_line_step;
    }
    draw_hud_text(pixels, width, height, width / scale - margin - hud_text_width(text.speed) - 1, margin, scale,
                  text.speed);
}

void RaceHook::report(std::FILE* out) const {
    if (laps_.empty()) return;
    for (std::size_t k = 0; k < laps_.size(); ++k)
        std::fprintf(out, "lap %zu: %s (%llu frames)\n", k + 1, race_time(laps_[k]).c_str(), laps_[k]);
    unsigned long long best = *std::min_element(laps_.begin(), laps_.end());
    std::fprintf(out, "best: %s (%llu frames)\n", race_time(best).c_str(), best);
}

std::vector<std::string> RaceHook::result_lines() const {
    std::vector<std::string> lines;
    if (laps_.empty()) return lines;
    for (std::size_t k = 0; k < laps_.size(); ++k)
        lines.push_back("LAP " + std::to_string(k + 1) + "  " + race_time(laps_[k]) + (new_best_[k] ? "  NEW BEST" : ""));
    lines.push_back("");
    lines.push_back("BEST  " + race_time(*std::min_element(laps_.begin(), laps_.end())));
    return lines;
}

std::string RaceHook::best_text() const { return best_frames_ == 0 ? "" : race_time(best_frames_); }

bool add_race(const Game* game, Run& run, const RaceHook*& added, std::string& error) {
    added = nullptr;
    const Options& options = run.options();
    if (options.laps == 0 && !options.hud && !options.ghost && !options.keep_best && options.submit.empty()) return true;
    RaceOptions race;
    race.laps = options.laps;
    race.hud = options.hud;
    // The window's frames a second sit in the top-left corner, 10 font pixels high.
    if (options.show_fps && !options.headless) race.hud_top = 13;
    race.ghost = options.ghost;
    // A headless run is a script's, a test's or a track maker's: the player's records are not its to change.
    race.keep_best = !options.headless || options.keep_best;
    if (!options.ghost_file.empty() && !read_ghost(options.ghost_file, race.ghost_lap, error)) return false;
    race.end = run.end();
    auto hook = std::make_unique<RaceHook>(game, race);
    added = hook.get();
    run.hooks().add(std::move(hook));
    return true;
}

bool report_race(const RaceHook& race) {
    if (!race.laps().empty()) {
        console_end_line();   // once: the game's own line ends without a line feed
        race.report(stdout);
    }
    return race.bests_kept();
}
