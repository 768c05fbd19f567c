// The game's sound, made sample by sample from what it is told: the hover
// engine (set each frame from the speed and the turn), wall hits and cues
// (a lap, a best lap; the countdown and the menus for when there are any),
// mixed to 16-bit mono at 48 kHz. Integers only, so the same calls give the
// same samples on every machine; nothing of SDL or of files: the window, a
// WAV and a page play the same synthesis. It starts, pauses and stops with
// a ramp of 10 ms, never a step.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// What the engine sounds like, held until the next call.
struct EngineSound {
    int speed = 0;   // Q12 of the top speed: -4096 to 4096, negative reversing
    int turn = 0;   // Q12 of the fastest turn, either way: 0 to 4096
};

enum class SoundCue {
    lap,   // a lap counted
    best_lap,   // a lap faster than every lap before it
    countdown,   // a count before the start
    countdown_go,   // the start
    menu_move,   // a menu's choice moved
    menu_choose,   // a menu's choice taken
    menu_back,   // a menu's page left
};

class SoundSynth {
public:
    // volume: 0 to 100 of the mix's own level (whose loudest is well below
    // the 16 bits' limit).
    explicit SoundSynth(int volume = 100);

    void set_engine(const EngineSound& engine);
    // No engine: between races, only the cues sound. The engine glides out
    // (and, set again, glides in: no step either way).
    void engine_off();
    // The volume changes on a ramp, as a pause does.
    void set_volume(int volume);
    // A wall took the hoverpad's speed: strength is what was lost, Q12 of
    // the top speed (louder with more: a scrape, and a thud when it is more
    // than a key's push).
    void wall_hit(int strength);
    void cue(SoundCue cue);
    // Paused, the sound ramps out and then holds: render gives silence and
    // nothing moves on until it is resumed (ramping in again).
    void set_paused(bool paused);
    // Ramps out for good.
    void stop();
    // Paused or stopped, and ramped out.
    bool silent() const;

    void render(std::int16_t* out, std::size_t count);

private:
    struct Voice {
        bool on = false;
        int delay = 0;   // samples before it sounds
        bool noise = false;   // low-passed noise, else a sine
        std::uint32_t phase = 0, inc = 0;
        int drop = 0;   // the pitch halves every 0.69 x 2^drop samples (0: steady)
        std::int64_t env = 0;   // Q30
        int decay = 0;   // the level halves every 0.69 x 2^decay samples
        int age = 0;   // samples sounded (the attack's ramp)
        std::int32_t low = 0;   // the noise's filter
    };
    struct Partial {
        int milli_hz;   // 0: noise
        int delay_ms, peak, decay, drop;
    };
    void start(const Partial& p, int strength);
    std::int32_t engine_sample();
    std::int32_t voice_sample(Voice& v);
    std::int32_t noise();

    std::int32_t volume_gain_;
    std::int32_t master_ = 0;   // Q15, ramped towards 0 or volume_gain_
    bool paused_ = false, stopped_ = false, engine_set_ = false;

    // The engine: its targets, and where it is on its glide towards them.
    struct Glide {
        std::int64_t now = 0, target = 0;
        void step(int shift);
    };
    Glide hum_inc_, hum_amp_, whine_amp_, warble_depth_, turb_amp_, turb_cut_;
    std::uint32_t hum_phase_ = 0, whine_phase_ = 0, warble_phase_ = 0;
    std::int32_t low1_ = 0, low2_ = 0;
    std::uint32_t noise_ = 0x9E3779B9u;

    std::array<Voice, 16> voices_{};
};
