// The sound heard as it is made: one synth played through the machine's
// audio output (the window's SDL audio or the page's Web Audio). A plain run
// has one for its race; the front door has one for the whole session, which
// the menu's cues and each race's frames play through in turn, so the
// device is opened once and nothing steps between the menu and a race.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "extras/sound/synth.h"
#include "platform/host/present/sound_output.h"

class LiveSound : private SoundSource {
public:
    explicit LiveSound(int volume) : synth_(volume) {}
    ~LiveSound() override { output_.reset(); }   // closed before the synth goes

    // Opens the audio device; false with a line saying why there is none.
    bool open(std::string& why);
    bool playing() const { return output_ != nullptr; }
    // Changes the synth while the output asks nothing (nothing without an output).
    void change(const std::function<void(SoundSynth&)>& change);
    // Ramps out and closes the device, once what it holds has played.
    void close();

private:
    void render(std::int16_t* out, std::size_t count) override;

    SoundSynth synth_;
    std::unique_ptr<SoundOutput> output_;
};
