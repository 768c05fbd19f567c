// A build without the window (HOVERPAD_WINDOW=OFF) nor the page has no audio
// device of its own: --sound-out still writes the sound.
#include "platform/host/present/sound_output.h"

std::unique_ptr<SoundOutput> open_sound_output(SoundSource&, std::string& why) {
    why = "this hoverpad was built without the window, and so without its sound";
    return nullptr;
}
