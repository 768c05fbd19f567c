// The front door's sounds over the sound extra, for a whole --menu session:
// between races the menu's cues play through the session's own sound,
// opened when the menu's sound setting is first on (--sound, the config's
// `sound = yes`, or the menu's SOUND); during a race the race's sound hook
// hears them (in the window through the same session sound, and in its
// track), so a race's track is what it always was. Headless, nothing plays
// between races: a track is written only of a race's frames.
#pragma once
#include <memory>

#include "extras/sound/live_sound.h"
#include "extras/sound/sound_hook.h"
#include "platform/host/menu/front_door_sounds.h"

class DoorSounds : public FrontDoorSounds {
public:
    explicit DoorSounds(bool headless) : headless_(headless) {}
    ~DoorSounds() override;

    void settings(bool on, int volume) override;
    void cue(Cue cue) override;
    void pause(bool paused) override;

    // The race's sound hook from its start (null at its end, or for a race with none).
    void race(SoundHook* hook) { race_ = hook; }
    // What a race's hook plays through (null when there is none yet).
    LiveSound* session() { return live_.get(); }
    // Ramps the session's sound out and closes its device.
    void close();

private:
    bool headless_;
    bool on_ = false;
    std::unique_ptr<LiveSound> live_;
    bool tried_ = false;   // the device was looked for (and, missing, said once)
    SoundHook* race_ = nullptr;
};

SoundCue sound_cue(FrontDoorSounds::Cue cue);
