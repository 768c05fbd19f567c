#include "extras/sound/synth.h"

#include <algorithm>

#include "extras/sound/sound_clock.h"
#include "extras/sound/wave_tables.h"

// Right shifts of negative numbers are arithmetic (floor) with every
// compiler the game is built with; C++20 makes it the rule.
namespace {

constexpr std::int32_t unity = 32768;   // Q15
constexpr std::int32_t ramp_step = (unity + 479) / 480;   // 0 to full in 10 ms
constexpr int attack = 64;   // samples: a voice never starts with a step

// The phase step of a frequency in thousandths of a hertz.
std::uint32_t phase_step(std::int64_t milli_hz) {
    return static_cast<std::uint32_t>(milli_hz * 4294967296LL / (sound_rate * 1000LL));
}

std::int32_t clamp16(std::int32_t v) { return std::max<std::int32_t>(-32768, std::min<std::int32_t>(32767, v)); }

}   // namespace

// A step of 1/2^shift of the way, at least one unit, so the glide arrives.
void SoundSynth::Glide::step(int shift) {
    std::int64_t d = target - now;
    if (d == 0) return;
    std::int64_t s = d / (std::int64_t{1} << shift);
    now += s != 0 ? s : (d > 0 ? 1 : -1);
}

SoundSynth::SoundSynth(int volume) { set_volume(volume); }

void SoundSynth::set_volume(int volume) { volume_gain_ = std::max(0, std::min(100, volume)) * unity / 100; }

void SoundSynth::engine_off() {
    // The standing pitch, heard at no level: a race's first frame glides up from it.
    hum_inc_.target = phase_step(55000);
    hum_amp_.target = whine_amp_.target = warble_depth_.target = turb_amp_.target = 0;
    turb_cut_.target = 4000;
    if (!engine_set_) {
        for (Glide* g : {&hum_inc_, &hum_amp_, &whine_amp_, &warble_depth_, &turb_amp_, &turb_cut_}) g->now = g->target;
        engine_set_ = true;
    }
}

void SoundSynth::set_engine(const EngineSound& engine) {
    const std::int64_t a = std::min(4096, std::abs(engine.speed));
    const std::int64_t turn = std::min(4096, std::abs(engine.turn));
    const bool reverse = engine.speed < 0;
    // A hum from 55 Hz hovering to 205 Hz at full speed (135 Hz at full
    // reverse), louder as it goes; forwards a turbine's whine six times as
    // high comes in with the square of the speed, backwards the hum warbles.
    hum_inc_.target = phase_step(55000 + a * (reverse ? 80000 : 150000) / 4096);
    hum_amp_.target = 2600 + a * 5400 / 4096;
    whine_amp_.target = reverse ? 0 : a * a / 4096 * 2200 / 4096;
    warble_depth_.target = reverse ? 12000 : 0;
    // Turbulence: noise with the turn, and a little air rushing with the
    // speed, brighter the faster.
    turb_amp_.target = turn * 5000 / 4096 + a * a / 4096 * 2500 / 4096;
    turb_cut_.target = 4000 + a * 8000 / 4096;
    if (!engine_set_) {
        // The first frame starts where it is, not gliding up from nothing.
        for (Glide* g : {&hum_inc_, &hum_amp_, &whine_amp_, &warble_depth_, &turb_amp_, &turb_cut_}) g->now = g->target;
        engine_set_ = true;
    }
}

void SoundSynth::start(const Partial& p, int strength) {
    // A free voice, else the quietest.
    Voice* v = &voices_[0];
    for (Voice& w : voices_) {
        if (!w.on) {
            v = &w;
            break;
        }
        if (w.env < v->env) v = &w;
    }
    *v = Voice{};
    v->on = true;
    v->delay = p.delay_ms * (sound_rate / 1000);
    v->noise = p.milli_hz == 0;
    v->inc = phase_step(p.milli_hz);
    v->drop = p.drop;
    v->env = (static_cast<std::int64_t>(p.peak) * strength / 4096) << 15;
    v->decay = p.decay;
}

void SoundSynth::wall_hit(int strength) {
    strength = std::max(0, std::min(4096, strength));
    if (strength == 0) return;
    // The pad scrapes on the wall; a hit harder than a key's push (the
    // drag and Up, 0.11 of the top speed: held against a wall, every frame
    // loses that) thuds too, falling in pitch.
    start(Partial{0, 0, 7000, 11, 0}, strength);
    constexpr int push = 451;
    if (strength > push) start(Partial{95000, 0, 16000, 12, 12}, (strength - push) * 4096 / (4096 - push));
}

void SoundSynth::cue(SoundCue cue) {
    // A bell: its note, the octave, and an overtone 2.76 times as high.
    static const Partial lap[] = {{1318510, 0, 5000, 14, 0}, {2637020, 0, 1800, 13, 0}, {3639090, 0, 900, 12, 0}};
    // A rising arpeggio, C E G C, each with its octave.
    static const Partial best[] = {{1046500, 0, 6000, 14, 0},   {2093000, 0, 2000, 13, 0},
                                   {1318510, 70, 6000, 14, 0},  {2637020, 70, 2000, 13, 0},
                                   {1567980, 140, 6000, 14, 0}, {3135960, 140, 2000, 13, 0},
                                   {2093000, 210, 6500, 14, 0}, {4186010, 210, 2200, 13, 0}};
    static const Partial count[] = {{880000, 0, 5000, 12, 0}, {1760000, 0, 1500, 11, 0}};
    static const Partial go[] = {{1760000, 0, 5500, 14, 0}, {3520000, 0, 1600, 13, 0}};
    static const Partial move[] = {{1200000, 0, 3000, 10, 0}};
    static const Partial choose[] = {{1600000, 0, 3500, 11, 0}, {2400000, 40, 3000, 12, 0}};
    // Choosing's two notes the other way: down a fifth.
    static const Partial back[] = {{1600000, 0, 3000, 11, 0}, {1066670, 40, 3000, 11, 0}};
    auto play = [this](const auto& partials) {
        for (const Partial& p : partials) start(p, 4096);
    };
    switch (cue) {
    case SoundCue::lap: play(lap); break;
    case SoundCue::best_lap: play(best); break;
    case SoundCue::countdown: play(count); break;
    case SoundCue::countdown_go: play(go); break;
    case SoundCue::menu_move: play(move); break;
    case SoundCue::menu_choose: play(choose); break;
    case SoundCue::menu_back: play(back); break;
    }
}

void SoundSynth::set_paused(bool paused) { paused_ = paused; }
void SoundSynth::stop() { stopped_ = true; }
bool SoundSynth::silent() const { return (paused_ || stopped_) && master_ == 0; }

std::int32_t SoundSynth::noise() {
    // xorshift32: white noise, the same sequence everywhere.
    noise_ ^= noise_ << 13;
    noise_ ^= noise_ >> 17;
    noise_ ^= noise_ << 5;
    return static_cast<std::int32_t>(noise_ >> 16) - 32768;
}

std::int32_t SoundSynth::engine_sample() {
    for (Glide* g : {&hum_inc_, &hum_amp_, &whine_amp_, &warble_depth_, &turb_amp_, &turb_cut_}) g->step(8);
    const std::uint32_t inc = static_cast<std::uint32_t>(hum_inc_.now);
    hum_phase_ += inc;
    whine_phase_ += inc * 6;
    warble_phase_ += phase_step(7000);
    std::int32_t hum = wave_at(hum_wave(), hum_phase_) * static_cast<std::int32_t>(hum_amp_.now) >> 15;
    std::int32_t warble =
        unity - static_cast<std::int32_t>(warble_depth_.now * (wave_at(sine_wave(), warble_phase_) + 32768) >> 16);
    hum = hum * warble >> 15;
    std::int32_t whine = wave_at(sine_wave(), whine_phase_) * static_cast<std::int32_t>(whine_amp_.now) >> 15;
    const std::int32_t cut = static_cast<std::int32_t>(turb_cut_.now);
    low1_ += (noise() - low1_) * cut >> 15;
    low2_ += (low1_ - low2_) * cut >> 15;
    std::int32_t turbulence = low2_ * static_cast<std::int32_t>(turb_amp_.now) >> 15;
    return hum + whine + turbulence;
}

std::int32_t SoundSynth::voice_sample(Voice& v) {
    if (v.delay > 0) {
        --v.delay;
        return 0;
    }
    std::int32_t source;
    if (v.noise) {
        v.low += (noise() - v.low) * 12000 >> 15;
        source = v.low;
    } else {
        source = wave_at(sine_wave(), v.phase);
        v.phase += v.inc;
        if (v.drop) v.inc -= v.inc >> v.drop;
    }
    std::int64_t level = v.env >> 15;
    if (v.age < attack) level = level * v.age / attack;
    ++v.age;
    v.env -= v.env >> v.decay;
    // Gone when it can no longer fall: by then it is far below one step.
    if ((v.env >> v.decay) == 0) v.on = false;
    return static_cast<std::int32_t>(source * level >> 15);
}

void SoundSynth::render(std::int16_t* out, std::size_t count) {
    // Nothing plays before the engine is first set: no step when it is.
    const std::int32_t target = paused_ || stopped_ || !engine_set_ ? 0 : volume_gain_;
    for (std::size_t i = 0; i < count; ++i) {
        if (master_ == 0 && target == 0) {
            out[i] = 0;   // held: nothing moves on while silent
            continue;
        }
        std::int32_t mix = engine_sample();
        for (Voice& v : voices_)
            if (v.on) mix += voice_sample(v);
        out[i] = static_cast<std::int16_t>(
            clamp16(static_cast<std::int32_t>(static_cast<std::int64_t>(mix) * master_ >> 15)));
        // The gain steps after the sample: a start's first is 0.
        master_ = master_ < target ? std::min(target, master_ + ramp_step) : std::max(target, master_ - ramp_step);
    }
}
