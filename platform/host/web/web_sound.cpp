// The page's sound: the page asks for each block of samples itself
// (hoverpad_sound_render), from its Web Audio output (page/hoverpad-sound.js)
// on the page's one thread, between the run's waits; so nothing renders
// while the run changes the source, and lock() has nothing to hold. The
// page starts playing at the first key or touch, as browsers want.
#include <emscripten.h>

#include "platform/host/present/sound_output.h"

EM_JS(void, web_sound_open, (), {
    if (Module.hoverpadSoundOpen) Module.hoverpadSoundOpen();
});
EM_JS(void, web_sound_close, (), {
    if (Module.hoverpadSoundClose) Module.hoverpadSoundClose();
});

namespace {

SoundSource* playing = nullptr;

class WebSound : public SoundOutput {
public:
    explicit WebSound(SoundSource& source) {
        playing = &source;
        web_sound_open();
    }
    ~WebSound() override {
        playing = nullptr;
        web_sound_close();
    }
    void lock() override {}
    void unlock() override {}
    // Asleep, so that the page asks for the blocks meanwhile.
    void wait_ms(int ms) override { emscripten_sleep(static_cast<unsigned>(ms)); }
};

}   // namespace

// count samples of the sound playing into out; silence when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE void hoverpad_sound_render(std::int16_t* out, int count) {
    if (count <= 0) return;
    if (playing) {
        playing->render(out, static_cast<std::size_t>(count));
        return;
    }
    for (int i = 0; i < count; ++i) out[i] = 0;
}

std::unique_ptr<SoundOutput> open_sound_output(SoundSource& source, std::string&) {
    return std::make_unique<WebSound>(source);
}
