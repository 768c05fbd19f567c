#include "extras/race.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "assets/track.h"
#include "extras/best_laps.h"
#include "extras/between_frames.h"
#include "extras/ghost_file.h"
#include "extras/wide_view.h"
#include "game/camera.h"
#include "game/view.h"
#include "maths/trig.h"
#include "platform/host/present/fps_overlay.h"
#include "platform/host/present/hud_font.h"
#include "platform/host/run/power.h"
#include "platform/pc/host.h"
#include "render/sprite.h"

// The track is loaded by the first frame; the hoverpad starts on the gate.
// The ghost is the --ghost FILE's lap, else the player's best, else the lap
// a track brings beside it (best.ghost, as a package holds it).
void RaceHook::start() {
    rule_ = lap_rule(start_gate(game_->walls, num_walls));
    last_ = start_pose;
    const std::string digest = options_.keep_best || !options_.ghost_track.empty() ? track_digest(game_) : "";
    if (from_file_ && !options_.ghost_track.empty() && options_.ghost_track != digest)
        std::fprintf(stderr,
                     "hoverpad: %s was driven on another track (track %s; this one is %s); the ghost may "
                     "not follow this track's road\n",
                     options_.ghost_name.c_str(), options_.ghost_track.c_str(), digest.c_str());
    if (options_.keep_best) read_kept_best(digest);
    std::string error;
    if (options_.ghost && options_.ghost_lap.empty() && access("best.ghost", F_OK) == 0 &&
        !read_ghost("best.ghost", options_.ghost_lap, error))
        std::fprintf(stderr, "hoverpad: %s; no ghost to race\n", error.c_str());
    if (options_.ghost && options_.ghost_lap.empty())
        std::fprintf(stderr,
                     "hoverpad: --ghost: no best lap of this track to race yet%s; the ghost is your "
                     "best lap once you have driven one\n",
                     options_.keep_best ? "" : " (a headless run races the kept one only with --keep-best)");
}

void RaceHook::read_kept_best(const std::string& digest) {
    best_path_ = best_lap_path(digest);
    if (best_path_.empty())
        std::fputs(
            "hoverpad: no data folder (neither XDG_DATA_HOME nor HOME says where one is); the best laps "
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
    // The gap at the gate: to the ghost's lap when one was raced, else to the best before this lap.
    const unsigned long long raced =
        options_.ghost && !options_.ghost_lap.empty() ? options_.ghost_lap.size() : best_frames_;
    gap_shown_ = raced != 0;
    gap_ = static_cast<long long>(frames) - static_cast<long long>(raced);
    // The flash is for a best beaten: a first lap with nothing before it is no news.
    beat_best_ = best_frames_ != 0 && frames < best_frames_;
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
        // What the track file holds, for the menu (best_laps.h).
        std::string text =
            ghost_text({"hoverpad ghost: a lap of " + std::to_string(frames) + " frames (" + race_time(frames) + ")",
                        "track " + track_digest(game_), "track file " + track_file_digest("track")},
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
// behind walls by the picture's depth row), its pixels blended over the
// picture (ghost_blend.h); where it is farther than the player's, the
// player's sprite is drawn again over it.
void RaceHook::draw_ghost(const Screen& screen, const Picture& below, double between) {
    Player ghost;
    if (!ghost_at(below.depth_row ? between : 1.0, &ghost)) return;
    const int n = std::max(1, below.height / 200);
    // The machine's screen is the game's frame, seen from its camera; a
    // hook's picture is drawn from the player `between` the last two frames.
    const Player player = below.depth_row ? player_between(before_last_, last_, between) : last_;
    Camera camera = camera_behind(player);
    const double* depth = below.depth_row ? below.depth_row : game_->depth_row;
    const Texture* ghost_sprite = &game_->sprite_frames[hoverpad_frame(ghost.turn_rate)];
    SpritePlace place;
    SpriteTarget target{picture_.data(), below.width, below.height, n, (below.width - 320 * n) / 2, depth, false};
    if (wide_sprite_place(target, ghost_sprite, &camera, ghost.x, ghost.y, hoverpad_drop * n, hoverpad_scale * n,
                          &place)) {
        // The sprite alone into a mask (its colour 0 is never drawn), then blended where it lies,
        // with an outline of the tint round it a font pixel wide (half of one from detail 2).
        const std::size_t size = static_cast<std::size_t>(below.width) * below.height;
        if (ghost_mask_.size() != size) ghost_mask_.assign(size, 0);
        draw_sprite_at(SpritePicture{ghost_mask_.data(), below.width, below.height, depth, false}, ghost_sprite, place);
        blend_.prepare(screen.dac);
        const int t = std::max(1, n / 2);
        const int x0 = std::max(0, place.x0 - t), x1 = std::min(below.width, place.x0 + place.w + t);
        const int y0 = std::max(0, place.y0 - t), y1 = std::min(below.height, place.y0 + place.hh + t);
        if (x0 < x1 && y0 < y1) {
            const int bw = x1 - x0, bh = y1 - y0;
            // Within t of a sprite pixel: across, then down.
            std::vector<std::uint8_t> across(static_cast<std::size_t>(bw) * bh, 0), near(across.size(), 0);
            auto mask_at = [&](int x, int y) { return ghost_mask_[static_cast<std::size_t>(y) * below.width + x]; };
            for (int y = 0; y < bh; ++y)
                for (int x = 0; x < bw; ++x)
                    for (int d = -t; d <= t && !across[y * bw + x]; ++d)
                        if (x + d >= 0 && x + d < bw && mask_at(x0 + x + d, y0 + y)) across[y * bw + x] = 1;
            for (int y = 0; y < bh; ++y)
                for (int x = 0; x < bw; ++x)
                    for (int d = -t; d <= t && !near[y * bw + x]; ++d)
                        if (y + d >= 0 && y + d < bh && across[(y + d) * bw + x]) near[y * bw + x] = 1;
            const std::uint8_t outline = blend_.outline();
            for (int y = 0; y < bh; ++y) {
                std::uint8_t* mask = ghost_mask_.data() + static_cast<std::size_t>(y0 + y) * below.width + x0;
                std::uint8_t* out = picture_.data() + static_cast<std::size_t>(y0 + y) * below.width + x0;
                for (int x = 0; x < bw; ++x) {
                    if (mask[x]) out[x] = blend_.at(out[x], mask[x]), mask[x] = 0;
                    else if (near[y * bw + x] && depth[x0 + x] > place.z) out[x] = outline;   // not behind a wall
                }
            }
        }
    }
    SpriteSight seen = sprite_sight(&camera, ghost.x, ghost.y), own = sprite_sight(&camera, player.x, player.y);
    if (seen.c * seen.d >= own.c * own.d)   // in step too: the player's own hoverpad over its ghost
        draw_wide_sprite(target, &game_->sprite_frames[hoverpad_frame(player.turn_rate)], &camera, player.x, player.y,
                         hoverpad_drop * n, hoverpad_scale * n);
}

HudState RaceHook::hud_state() const {
    HudState state;
    state.speed = game_->player.speed;
    // After the last lap of --laps N the run is ending: the HUD shows that lap, finished.
    state.lap = ended_ ? laps_.size() : laps_.size() + 1;
    state.laps = options_.laps;
    state.lap_frames = ended_ ? laps_.back() : frame_ - lap_start_;
    state.last = laps_.empty() ? 0 : laps_.back();
    state.best = best_frames_;
    // The gate's notes, for a few seconds after it: since lap_start_, or the run's end.
    const unsigned long long since = frame_ - lap_start_;
    const bool noted = !laps_.empty() && (ended_ || since < hud_note_frames);
    state.gap_shown = noted && gap_shown_;
    state.gap = gap_;
    state.new_best = noted && beat_best_ && (ended_ || since / hud_flash_frames % 2 == 0);
    state.no_ghost = options_.ghost && options_.ghost_lap.empty() && laps_.empty() && frame_ <= hud_note_frames;
    return state;
}

Picture RaceHook::compose(const Screen& screen, const Picture& below, double between, double) {
    if (frame_ == 0 || (!options_.hud && !options_.ghost)) return below;   // still loading: the console's text
    picture_.assign(below.pixels, below.pixels + static_cast<std::size_t>(below.width) * below.height);
    if (options_.ghost) draw_ghost(screen, below, between);
    if (options_.hud) {
        const HudState state = hud_state();
        draw_hud(picture_.data(), below.width, below.height, hud_text(state), options_.hud_top, state.gap < 0);
    }
    return Picture{picture_.data(), below.width, below.height, below.depth_row};
}

namespace {

// "+S.hh" or "-S.hh", the hundredths cut as race_time cuts them.
std::string gap_text(long long frames) {
    const unsigned long long n = static_cast<unsigned long long>(frames < 0 ? -frames : frames);
    const unsigned long long hundredths = n * 6553600ull / 1193182ull;
    char text[48];
    std::snprintf(text, sizeof text, "%c%llu.%02llu", frames < 0 ? '-' : '+', hundredths / 100, hundredths % 100);
    return text;
}

}   // namespace

HudText hud_text(const HudState& s) {
    auto time_or_none = [](unsigned long long frames) { return frames ? race_time(frames) : "-:--.--"; };
    HudText text;
    text.lap = "LAP " + std::to_string(s.lap) + (s.laps > 0 ? "/" + std::to_string(s.laps) : "") + " " +
               race_time(s.lap_frames);
    text.last = "LAST " + time_or_none(s.last);
    text.best = "BEST " + time_or_none(s.best);
    text.speed = "SPEED " + std::to_string(std::lround(s.speed * 100.0)) + "%";
    if (s.gap_shown) text.gap = gap_text(s.gap);
    text.note = s.new_best ? "NEW BEST" : s.no_ghost ? "NO GHOST YET" : "";
    return text;
}

void draw_hud(std::uint8_t* pixels, int width, int height, const HudText& text, int top, bool gap_ahead) {
    // The VGA's light green, light red and yellow.
    constexpr std::uint8_t ahead = 10, behind = 12, note = 14;
    const int scale = height >= 200 ? height / 200 : 1, margin = 3;
    int y = top;
    for (const std::string* line : {&text.lap, &text.last, &text.best}) {
        draw_hud_text(pixels, width, height, margin, y, scale, *line);
        y += hud_line_step;
    }
    draw_hud_text(pixels, width, height, width / scale - margin - hud_text_width(text.speed) - 1, margin, scale,
                  text.speed);
    const int middle = width / scale / 2;
    draw_hud_text(pixels, width, height, middle - hud_text_width(text.note) / 2, margin, scale, text.note, note);
    draw_hud_text(pixels, width, height, middle - hud_text_width(text.gap) / 2, margin + hud_line_step, scale, text.gap,
                  gap_ahead ? ahead : behind);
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
        lines.push_back("LAP " + std::to_string(k + 1) + "  " + race_time(laps_[k]) +
                        (new_best_[k] ? "  NEW BEST" : ""));
    lines.push_back("");
    lines.push_back("BEST  " + race_time(*std::min_element(laps_.begin(), laps_.end())));
    return lines;
}

std::string RaceHook::best_text() const { return best_frames_ == 0 ? "" : race_time(best_frames_); }

bool add_race(const Game* game, Run& run, const RaceHook*& added, std::string& error) {
    added = nullptr;
    const Options& options = run.options();
    if (options.laps == 0 && !options.hud && !options.ghost && !options.keep_best && options.submit.empty())
        return true;
    RaceOptions race;
    race.laps = options.laps;
    race.hud = options.hud;
    // The window's frames a second sit in the top-left corner (present/fps_overlay.h): the
    // display's lines begin below, a line further down.
    if (options.show_fps && !options.headless) race.hud_top = corner_margin + corner_box_height + 1;
    race.ghost = options.ghost;
    // A headless run is a script's, a test's or a track maker's: the player's records are not its to change.
    race.keep_best = !options.headless || options.keep_best;
    race.ghost_name = options.ghost_file;
    if (!options.ghost_file.empty() && !read_ghost(options.ghost_file, race.ghost_lap, error, &race.ghost_track))
        return false;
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
