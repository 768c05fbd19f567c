/*
 * Keeps one synth between two users under the output's lock: change edits it, and the output draws
 * its samples through render.
 */
#include "extras/sound/live_sound.h"

bool LiveSound::open(std::string& why) {
    if (!output_) output_ = open_sound_output(*this, why);
    return output_ != nullptr;
}

void LiveSound::render(std::int16_t* out, std::size_t count) { synth_.render(out, count); }

void LiveSound::change(const std::function<void(SoundSynth&)>& change) {
    if (!output_) return;
    output_->lock();
    change(synth_);
    output_->unlock();
}

void LiveSound::close() {
    if (!output_) return;
    change([](SoundSynth& synth) { synth.stop(); });
    // The ramp out, then the device's own blocks after it, are played
    // before it closes.
    for (int waited = 0; waited < 200; waited += 5) {
        output_->lock();
        const bool silent = synth_.silent();
        // Unlocked before each wait, so the ramp can be rendered meanwhile; the 200 ms limit keeps
        // a synth that stays loud from blocking the close.
        output_->unlock();
        if (silent) break;
        output_->wait_ms(5);
    }
    output_->wait_ms(30);
    output_.reset();
}
