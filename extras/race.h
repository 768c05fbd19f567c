// The race layer (--laps, --hud, --ghost): a frame hook that follows the
// game's player after every frame, counts its laps by the rule of
// extras/laps.h and times them in frames; --laps N ends the run after lap N
// as Esc would; --hud draws speed, lap and times over the picture shown
// (and dumped), never into the game's video memory; each best lap is kept
// for the track (extras/best_laps.h) by a window's run, or a headless one
// given --keep-best (a script's or a test's drive leaves the player's records
// alone), and --ghost draws the lap to race as a second hoverpad in step with
// the lap being driven. It reads the game's records and changes nothing of
// them.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "extras/ghost_blend.h"
#include "extras/laps.h"
#include "extras/trace_file.h"
#include "game/game.h"
#include "platform/host/present/frame_hook.h"
#include "platform/host/run/power.h"

class Run;

struct RaceOptions {
    int laps = 0;   // end after this lap (0: never)
    bool hud = false;   // speed, lap and times drawn over the picture
    int hud_top = 3;   // the display's first row (below the window's --show-fps box when it has one)
    bool ghost = false;   // the lap to race drawn as a second hoverpad
    std::vector<TracePoint> ghost_lap;   // --ghost FILE's lap; empty: the track's best
    std::string ghost_name;   // --ghost FILE's name, for what is said of it
    std::string ghost_track;   // the track digest FILE names ("" when it names none)
    bool keep_best = false;   // read the track's best lap, and keep each better one
    RunEnd end;   // how lap `laps` ends the run
};

// What the heads-up display shows, as the race hook knows it.
struct HudState {
    double speed = 0.0;   // of the top speed, negative reversing
    std::size_t lap = 1;   // the lap being driven (after the last of --laps, that one)
    int laps = 0;   // --laps N, 0 for none
    unsigned long long lap_frames = 0;   // the lap's time so far
    unsigned long long last = 0, best = 0;   // frames; 0 for none (best: the kept one too)
    bool gap_shown = false;   // just past the gate, with a lap to compare with
    long long gap = 0;   // frames behind (+) or ahead (-) of the lap raced
    bool new_best = false;   // the lap just done is a new best: its flash is lit
    bool no_ghost = false;   // --ghost with no lap to race yet: said at the start
};

// The heads-up display's lines: "LAP K M:SS.ss" ("LAP K/N ..." with --laps
// N: the lap being driven and its time so far), "LAST ..." and "BEST ..."
// ("-:--.--" for none), right-aligned "SPEED P%"; and in the middle, for a
// few seconds after the gate, the gap to the lap raced in seconds ("+0.42"
// behind, "-0.30" ahead) and "NEW BEST", or "NO GHOST YET" at the start.
struct HudText {
    std::string lap, last, best, speed, gap, note;
};
HudText hud_text(const HudState& state);

// The frames a note of the gate stays, about three seconds; NEW BEST flashes
// on and off every hud_flash_frames.
constexpr unsigned long long hud_note_frames = 55, hud_flash_frames = 3;

// Draws the display over width x height palette indices, a font pixel for
// every 200 rows, its first row `top` font pixels down. The gap is green
// ahead, red behind; the note yellow.
void draw_hud(std::uint8_t* pixels, int width, int height, const HudText& text, int top = 3, bool gap_ahead = false);

class RaceHook : public FrameHook {
public:
    RaceHook(const Game* game, const RaceOptions& options)
        : game_(game), options_(options), from_file_(!options.ghost_lap.empty()) {}

    void frame_shown() override;
    Picture compose(const Screen& screen, const Picture& below, double between, double shape) override;

    // What the display shows for the frame now.
    HudState hud_state() const;
    // The frames of each lap counted so far.
    const std::vector<unsigned long long>& laps() const { return laps_; }
    // The ghost's frame for the picture of the lap's frame now, `between` of
    // the way from the one before; false when there is none (no lap to
    // race, or the ghost has finished its lap).
    bool ghost_at(double between, Player* ghost) const;
    // "lap K: M:SS.ss (F frames)" a lap, then "best: ...", when laps were
    // counted.
    void report(std::FILE* out) const;
    // The results page of the front door: "LAP K  M:SS.ss" a lap ("NEW
    // BEST" beside a lap better than the best kept before it), then "BEST
    // M:SS.ss"; none without laps.
    std::vector<std::string> result_lines() const;
    // The best lap of the track now, "M:SS.ss", or "".
    std::string best_text() const;
    // False once a best lap that was to be kept could not be (it was said).
    bool bests_kept() const { return !keep_failed_; }

private:
    const Game* game_;
    RaceOptions options_;
    bool from_file_;   // the ghost is --ghost FILE's, whatever the bests
    unsigned long long frame_ = 0, lap_start_ = 0;
    Player last_{}, before_last_{};
    LapRule rule_{};
    bool ended_ = false;   // the last lap asked for is done
    std::vector<unsigned long long> laps_;
    std::vector<std::uint8_t> picture_;   // the picture below, with the display over it
    std::vector<TracePoint> lap_path_;   // the lap being driven, frame by frame
    std::string best_path_;
    unsigned long long best_frames_ = 0;   // the best lap kept or driven (0: none)
    long long gap_ = 0;   // the last lap against the lap raced then
    bool gap_shown_ = false;   // there was a lap to compare it with
    bool beat_best_ = false;   // the last lap beat a best kept or driven before it
    std::vector<std::uint8_t> ghost_mask_;   // the ghost's sprite pixels alone, 0 elsewhere
    GhostBlend blend_;
    std::vector<bool> new_best_;   // each lap: better than every lap before it and the best kept
    bool keep_failed_ = false;

    void start();
    void lap_done(unsigned long long frames);
    void read_kept_best(const std::string& digest);
    void draw_ghost(const Screen& screen, const Picture& below, double between);
};

// Adds the hook to the run when its options ask for the race layer (added
// is then the hook, which the run owns; else null); game must outlive the
// run's hooks. False with a message when --ghost FILE cannot be read.
bool add_race(const Game* game, Run& run, const RaceHook*& added, std::string& error);
// The hook's lap lines on standard output, after the game's own line.
// False when a best lap could not be kept: an output not written, so the
// run's exit status is 1.
bool report_race(const RaceHook& race);
