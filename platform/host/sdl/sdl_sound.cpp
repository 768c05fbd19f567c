// The window's sound: SDL's audio device, its callback asking the source
// for each block. A machine with no audio device (or SDL_AUDIODRIVER
// naming none there is) has no output: the game plays on silently.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/host/present/sound_output.h"

namespace {

// While SDL looks for a device, the sound libraries under it (ALSA's) print
// their own failures on standard error, a dozen lines where there is no
// sound card; the one line that matters is ours, from SDL's error.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_;
};

class SdlSound : public SoundOutput {
public:
    explicit SdlSound(SDL_AudioDeviceID device) : device_(device) {}
    ~SdlSound() override {
        // SDL_Quit, at the window's end, closes it too.
        if (!SDL_WasInit(SDL_INIT_AUDIO)) return;
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    void lock() override { SDL_LockAudioDevice(device_); }
    void unlock() override { SDL_UnlockAudioDevice(device_); }

private:
    SDL_AudioDeviceID device_;
};

void ask(void* source, Uint8* stream, int bytes) {
    static_cast<SoundSource*>(source)->render(reinterpret_cast<std::int16_t*>(stream),
                                              static_cast<std::size_t>(bytes) / 2);
}

}   // namespace

std::unique_ptr<SoundOutput> open_sound_output(SoundSource& source, std::string& why) {
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("no audio device: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;   // the samples as the source makes them, in this machine's order
    want.channels = 1;
    want.samples = 512;
    want.callback = ask;
    want.userdata = &source;
    // What the device takes instead, SDL converts to.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        why = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    return std::make_unique<SdlSound>(device);
}
