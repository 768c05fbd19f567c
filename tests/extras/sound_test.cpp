// The sound extra: the track's exact length, what the engine, the walls and
// the laps sound like (measured, not listened to: loudness as RMS, pitch as
// zero crossings), no clicks at the start, the end or a pause, and the
// walls heard exactly where the probes cut the speed in real drives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "assets/track.h"
#include "drive.h"
#include "extras/sound/game_sounds.h"
#include "extras/sound/sound_clock.h"
#include "extras/sound/sound_track.h"
#include "extras/sound/synth.h"
#include "game/view.h"
#include "maths/trig.h"

namespace {

using Samples = std::vector<std::int16_t>;

Samples track_of(const std::vector<FrameSound>& frames) {
    SoundTrack track;
    Samples out;
    for (const FrameSound& f : frames) track.frame(f, out);
    track.end(out);
    return out;
}

FrameSound moving(int speed, int turn = 0) {
    FrameSound f;
    f.engine.speed = speed;
    f.engine.turn = turn;
    return f;
}

double rms(const Samples& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

int crossings(const Samples& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

int peak(const Samples& s, std::size_t from, std::size_t to) {
    int p = 0;
    for (std::size_t i = from; i < to; ++i) p = std::max(p, std::abs(static_cast<int>(s[i])));
    return p;
}

int largest_step(const Samples& s, std::size_t from, std::size_t to) {
    int p = 0;
    for (std::size_t i = from + 1; i < to; ++i) p = std::max(p, std::abs(s[i] - s[i - 1]));
    return p;
}

// How much of a window is high: the RMS of the steps between samples.
double roughness(const Samples& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from + 1; i < to; ++i) sum += static_cast<double>(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
    return std::sqrt(sum / static_cast<double>(to - from - 1));
}

// Frame f's samples in a track.
std::size_t frame_start(unsigned long long f) { return static_cast<std::size_t>(sound_samples_through(f - 1)); }
std::size_t frame_end(unsigned long long f) { return static_cast<std::size_t>(sound_samples_through(f)); }

TEST(SoundClock, FramesToSamplesExactly) {
    struct Case {
        std::uint64_t frames, samples;
    };
    const Case cases[] = {
        {0, 0},
        {1, 2636},
        {2, 5272},
        {3, 7909},
        {1193182, 3145728000ULL},   // a whole cycle of the clock: no rounding left
        {1193183, 3145728000ULL + 2636},
        // --frames' largest, past where the product leaves 64 bits
        {1000000000000ULL, 2636419255402780ULL},
    };
    for (const Case& c : cases) EXPECT_EQ(sound_samples_through(c.frames), c.samples) << c.frames;
}

TEST(SoundTrack, AsLongAsTheRunAndTheSameEveryTime) {
    for (unsigned long long n : {1ull, 2ull, 3ull, 18ull, 19ull, 100ull, 1000ull}) {
        std::vector<FrameSound> frames;
        for (unsigned long long f = 0; f < n; ++f)
            frames.push_back(moving(static_cast<int>(f * 97 % 8193) - 4096, 2000));
        frames[n / 2].wall = 3000;
        frames[n / 2].lap = true;
        Samples a = track_of(frames);
        EXPECT_EQ(a.size(), sound_samples_through(n)) << n;
        EXPECT_EQ(track_of(frames), a) << n;
    }
}

TEST(SoundTrack, LouderAndHigherAtFullSpeedThanStanding) {
    // Measured over frames 21 to 40, once the engine has settled.
    auto measure = [](int speed, double& loud, int& pitch) {
        Samples s = track_of(std::vector<FrameSound>(41, moving(speed)));
        loud = rms(s, frame_start(21), frame_end(40));
        pitch = crossings(s, frame_start(21), frame_end(40));
    };
    double standing, full, reverse;
    int standing_pitch, full_pitch, reverse_pitch;
    measure(0, standing, standing_pitch);
    measure(4096, full, full_pitch);
    measure(-4096, reverse, reverse_pitch);
    EXPECT_GT(full, 2.0 * standing);
    EXPECT_GT(full_pitch, 2 * standing_pitch);
    // Reversing is heard, and is not going forwards.
    EXPECT_GT(reverse, 1.5 * standing);
    EXPECT_GT(reverse_pitch, standing_pitch);
    EXPECT_LT(reverse_pitch, full_pitch);
}

TEST(SoundTrack, TheTurnAddsTurbulence) {
    for (int speed : {0, 2048, 4096}) {
        Samples straight = track_of(std::vector<FrameSound>(30, moving(speed)));
        Samples turning = track_of(std::vector<FrameSound>(30, moving(speed, 4096)));
        const std::size_t from = frame_start(11), to = frame_end(29);
        EXPECT_GT(roughness(turning, from, to), 1.5 * roughness(straight, from, to)) << speed;
        EXPECT_GT(rms(turning, from, to), rms(straight, from, to)) << speed;
    }
}

TEST(SoundTrack, AWallIsABurstLouderWithTheSpeedLost) {
    auto hit = [](int lost) {
        std::vector<FrameSound> frames(30, moving(4096));
        for (std::size_t f = 20; f < frames.size(); ++f) frames[f] = moving(0);
        frames[20].wall = lost;   // frame 21
        Samples s = track_of(frames);
        return peak(s, frame_start(21), frame_end(21));
    };
    Samples before = track_of(std::vector<FrameSound>(21, moving(4096)));
    const int cruising = peak(before, frame_start(11), frame_end(20));
    const int none = hit(0), soft = hit(300), hard = hit(4096);
    EXPECT_GT(hard, 1.5 * cruising);
    EXPECT_GT(hard, 2 * soft);
    EXPECT_GT(soft, none);
}

TEST(SoundTrack, ALapChimesAndANewBestChimesBrighter) {
    // Heard over the engine at full speed, in the four frames after the lap.
    auto chime = [](bool lap, bool best) {
        std::vector<FrameSound> frames(12, moving(4096));
        frames[5].lap = lap;
        frames[5].best = best;
        return roughness(track_of(frames), frame_start(6), frame_end(9));
    };
    const double none = chime(false, false), lap = chime(true, false), best = chime(true, true);
    EXPECT_GT(lap, 1.5 * none);
    EXPECT_GT(best, 1.2 * lap);
}

TEST(SoundTrack, NoClickAtTheStartOrTheEnd) {
    // The hardest ends: full speed, turning, hitting a wall, a lap chiming.
    FrameSound loud = moving(4096, 4096);
    loud.wall = 4096;
    loud.lap = true;
    for (const std::vector<FrameSound>& frames : {std::vector<FrameSound>(1, loud), std::vector<FrameSound>(40, loud),
                                                  std::vector<FrameSound>(40, moving(-4096))}) {
        Samples s = track_of(frames);
        const std::size_t ramp = sound_rate / 100, n = s.size();
        EXPECT_EQ(s.front(), 0);
        EXPECT_EQ(s.back(), 0);
        // The ramps take no step bigger than the sound's own, 20 ms in.
        const int own = largest_step(s, 0, n);
        // 16 samples in, 16 from the end: at most 4% of the way.
        EXPECT_LE(largest_step(s, 0, 16), own / 25 + 8);
        EXPECT_LE(largest_step(s, n - 16, n), own / 25 + 8);
        EXPECT_LE(largest_step(s, 0, ramp), own);
        EXPECT_LE(largest_step(s, n - ramp, n), own);
    }
}

TEST(SoundSynth, APauseRampsOutHoldsAndRampsBackIn) {
    SoundSynth synth;
    synth.set_engine(EngineSound{4096, 4096});
    Samples before(4800), during(4800), after(4800);
    synth.render(before.data(), before.size());
    synth.set_paused(true);
    synth.render(during.data(), during.size());
    EXPECT_TRUE(synth.silent());
    EXPECT_LE(std::abs(during[0] - before.back()), 2 * largest_step(before, 2400, 4800) + 1);
    EXPECT_EQ(peak(during, 480, during.size()), 0);   // 10 ms, then nothing
    synth.set_paused(false);
    EXPECT_FALSE(synth.silent());
    synth.render(after.data(), after.size());
    EXPECT_LE(largest_step(after, 0, 16), largest_step(before, 2400, 4800) / 25 + 8);
    EXPECT_GT(rms(after, 2400, 4800), 0.8 * rms(before, 2400, 4800));
    synth.stop();
    synth.render(during.data(), during.size());
    EXPECT_TRUE(synth.silent());
    EXPECT_EQ(peak(during, 480, during.size()), 0);
}

TEST(SoundSynth, VolumeScalesTheMixAndNothingPlaysBeforeTheFirstFrame) {
    Samples full(9600), half(9600), quiet(9600);
    SoundSynth a(100), b(50), c(0);
    for (SoundSynth* s : {&a, &b, &c}) {
        s->render(quiet.data(), 480);   // nothing set yet: silence, and no ramp used up
        EXPECT_EQ(peak(quiet, 0, 480), 0);
        s->set_engine(EngineSound{3000, 1000});
    }
    a.render(full.data(), full.size());
    b.render(half.data(), half.size());
    c.render(quiet.data(), quiet.size());
    EXPECT_NEAR(rms(half, 4800, 9600) / rms(full, 4800, 9600), 0.5, 0.01);
    EXPECT_EQ(peak(quiet, 0, quiet.size()), 0);
    EXPECT_EQ(full[0], 0);
}

TEST(SoundSynth, WithTheEngineOffOnlyTheCuesSoundAndARaceGlidesIn) {
    // The front door's session: the menu's cues, then a race's engine, then the menu again.
    SoundSynth synth;
    synth.engine_off();
    Samples menu(4800), cue(4800), race(9600), after(9600), quiet(4800);
    synth.render(menu.data(), menu.size());
    EXPECT_EQ(peak(menu, 0, menu.size()), 0);
    synth.cue(SoundCue::menu_move);
    synth.render(cue.data(), cue.size());
    EXPECT_GT(peak(cue, 0, cue.size()), 1000);
    EXPECT_LE(largest_step(cue, 0, 64), largest_step(cue, 64, 480));   // the voice's attack: no click
    synth.set_engine(EngineSound{4096, 0});
    synth.render(race.data(), race.size());
    EXPECT_LE(largest_step(race, 0, 64), largest_step(race, 4800, 9600) / 4 + 8);   // glides in
    EXPECT_GT(rms(race, 4800, 9600), 1000);
    synth.engine_off();
    synth.render(after.data(), after.size());
    EXPECT_LE(largest_step(after, 0, 64), largest_step(race, 4800, 9600) + 8);
    EXPECT_EQ(peak(after, 4800, after.size()), 0);   // out, and silent again
    // The menu's SOUND turned down to nothing: a cue is not heard.
    synth.set_volume(0);
    synth.cue(SoundCue::menu_choose);
    synth.render(quiet.data(), quiet.size());
    EXPECT_EQ(peak(quiet, 480, quiet.size()), 0);
}

TEST(SoundSynth, EveryCueSoundsAndFades) {
    for (SoundCue cue : {SoundCue::lap, SoundCue::best_lap, SoundCue::countdown, SoundCue::countdown_go,
                         SoundCue::menu_move, SoundCue::menu_choose, SoundCue::menu_back}) {
        SoundSynth with, without;
        with.set_engine(EngineSound{});
        without.set_engine(EngineSound{});
        with.cue(cue);
        Samples a(sound_rate * 3), b(sound_rate * 3);
        with.render(a.data(), a.size());
        without.render(b.data(), b.size());
        EXPECT_NE(Samples(a.begin(), a.begin() + 24000), Samples(b.begin(), b.begin() + 24000)) << int(cue);
        // Three seconds on the voice is gone: the engine alone again (its noise aside, the same).
        EXPECT_NEAR(rms(a, a.size() - 4800, a.size()), rms(b, b.size() - 4800, b.size()), 1.0) << int(cue);
    }
}

TEST(WallsHeard, TheDragAndTheKeysAreNoWall) {
    // Every speed the drag and the keys give from the one before.
    for (double before : {0.0, 0.01, 0.03, 0.05, 0.5, 0.97, 1.0, -0.02, -0.5, -1.0, 4.2188474935755949e-15}) {
        double drag = before > 0.03 ? before - 0.03 : before < -0.03 ? before + 0.03 : 0.0;
        for (double now : {drag, drag + 0.08, drag - 0.08, drag + 0.08 - 0.08}) {
            now = now > 1.0 ? 1.0 : now < -1.0 ? -1.0 : now;
            EXPECT_EQ(speed_lost_to_walls(before, now), 0.0) << before << " " << now;
        }
    }
}

TEST(WallsHeard, ACutIsTheSpeedLostAtLeast) {
    struct Case {
        double before, now, lost;
    };
    const Case cases[] = {
        {1.0, 0.0, 0.89},   // a stop at full speed: Down could have been held
        {1.0, 0.5, 0.39},   {-1.0, 0.0, 0.89},   // reversing into a wall
        {-0.6, -0.2, 0.29}, {0.0, 4.2188474935755949e-15, 0.0},   // held against a wall: Up's push, no speed to lose
        {0.02, 0.0, 0.0},   // as the drag alone would stop it
        {0.05, 0.0, 0.02},  {0.5, 0.46, 0.01},   // a graze
    };
    for (const Case& c : cases)
        EXPECT_NEAR(speed_lost_to_walls(c.before, c.now), c.lost, 1e-12) << c.before << " " << c.now;
}

// In real drives the walls are heard exactly where the probes cut the
// speed: the frame the game made, against the same frame made again from
// the record before with no walls to meet.
TEST(WallsHeard, WhereTheProbesCutTheSpeedInTheDrives) {
    for (const Drive& drive : {default_drive, big_drive}) {
        Game game{};
        Player before{0.0, 1.0, 0.0, 0.0, 0.0};
        int cuts = 0, heard = 0;
        run_drive(drive, &game, [&](const Game& g, const Screen&, unsigned long long frame) {
            Game open = g;
            open.player = before;
            const std::int16_t walls = num_walls;
            num_walls = 0;
            motion_step_reference(&open);
            num_walls = walls;
            const bool cut = open.player.speed != g.player.speed;
            const double lost = speed_lost_to_walls(before.speed, g.player.speed);
            // Heard only when cut, and then at most what was lost; missed
            // only where the drag alone would have stopped it.
            if (lost > 0.0) {
                EXPECT_TRUE(cut) << drive.name << " frame " << frame;
                EXPECT_LE(lost, std::fabs(open.player.speed) - std::fabs(g.player.speed) + 1e-15);
            }
            if (cut && std::fabs(before.speed) > 0.03) {
                EXPECT_GT(lost, 0.0) << drive.name << " frame " << frame;
            }
            cuts += cut;
            heard += lost > 0.0;
            before = g.player;
        });
        EXPECT_GT(heard, 5) << drive.name;
        EXPECT_GT(cuts, heard) << drive.name;   // held against a wall, standing
    }
}

TEST(GameSounds, LapsAsTheRaceLayerCountsThem) {
    // A circle through the gate, 60 frames round, driven three times after
    // a slow start: the second lap, faster than the first, is a best; the
    // third, as fast, is not.
    GameSounds sounds;
    const Wall walls[] = {{-5.0, -20.0, -5.0, 20.0, 0.0, 0.0, nullptr}, {5.0, -20.0, 5.0, 20.0, 0.0, 0.0, nullptr}};
    const double pi = 3.14159265358979323846;
    std::vector<int> laps, bests;
    for (int f = 1; f <= 190; ++f) {
        double a = 2.0 * pi * (f - 10 + 0.5) / 60.0;
        Player p{9.5 - 9.5 * cr_cos(a), 1.0 + 9.5 * cr_sin(a), 1.0, 0.0, 6.0};
        if (f < 10) p = Player{0.0, 1.0 + 0.05 * f, 0.5, 0.0, 0.0};   // a slow start on the line
        FrameSound s = sounds.frame(p, walls, 2);
        if (s.lap) laps.push_back(f);
        if (s.best) bests.push_back(f);
        EXPECT_EQ(s.engine.turn, f < 10 ? 0 : 4096);
    }
    EXPECT_EQ(laps, (std::vector<int>{70, 130, 190}));
    EXPECT_EQ(bests, (std::vector<int>{130}));
}

}   // namespace
