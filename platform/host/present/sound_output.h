// Sound played as it is made: the machine's audio output asks a source for
// 16-bit mono samples at 48 kHz, on a thread of its own, a block of 512
// (10.7 ms) at a time, so what is changed reaches the speaker within about
// two blocks. Anything the source renders from is changed only between
// lock() and unlock(), when the output asks nothing. The output is the
// window's (SDL's audio, sdl/sdl_sound.cpp) or the page's (web/web_sound.cpp,
// which asks on the page's one thread, while the run waits); a build
// without either has none. A host that pauses the game can pause the source
// (it ramps out).
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

class SoundSource {
public:
    virtual ~SoundSource() = default;
    virtual void render(std::int16_t* out, std::size_t count) = 0;
};

class SoundOutput {
public:
    virtual ~SoundOutput() = default;   // stops asking, and closes the device
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // Waits while the output asks on (the page asks only while the run waits).
    virtual void wait_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

// The default audio device playing source (which must outlive it), or
// null with a line saying why there is none.
std::unique_ptr<SoundOutput> open_sound_output(SoundSource& source, std::string& why);
