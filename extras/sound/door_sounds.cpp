/*
 * Sends cues and pauses to the race's hook while one is set, and otherwise to the session's own
 * live sound. That sound is created in settings, so a cue outside a race is dropped until settings
 * has run with sound on and found a device.
 */
#include "extras/sound/door_sounds.h"

#include <cstdio>
#include <string>

SoundCue sound_cue(FrontDoorSounds::Cue cue) {
    switch (cue) {
    case FrontDoorSounds::Cue::count: return SoundCue::countdown;
    case FrontDoorSounds::Cue::go: return SoundCue::countdown_go;
    case FrontDoorSounds::Cue::move: return SoundCue::menu_move;
    case FrontDoorSounds::Cue::choose: return SoundCue::menu_choose;
    case FrontDoorSounds::Cue::back: return SoundCue::menu_back;
    }
    return SoundCue::menu_move;
}

DoorSounds::~DoorSounds() { close(); }

void DoorSounds::close() {
    if (live_) live_->close();
    live_.reset();
}

void DoorSounds::settings(bool on, int volume) {
    on_ = on;
    if (on && !headless_ && !tried_) {
        // Nothing clears this, so even after close a later settings call does not open the device
        // again.
        tried_ = true;
        auto live = std::make_unique<LiveSound>(volume);
        std::string why;
        if (live->open(why)) {
            live->change([](SoundSynth& synth) { synth.engine_off(); });   // the cues alone
            live_ = std::move(live);
        } else {
            std::fprintf(stderr, "hoverpad: %s; playing on silently\n", why.c_str());
        }
    }
    // Off, the session's sound ramps to nothing, and holds.
    if (live_) live_->change([on, volume](SoundSynth& synth) { synth.set_volume(on ? volume : 0); });
}

void DoorSounds::cue(Cue cue) {
    // on_ is not asked during a race, since the hook needs the cue for its track too.
    if (race_) race_->cue(sound_cue(cue));
    else if (on_ && live_) live_->change([cue](SoundSynth& synth) { synth.cue(sound_cue(cue)); });
}

void DoorSounds::pause(bool paused) {
    if (race_) race_->pause(paused);
    else if (live_) live_->change([paused](SoundSynth& synth) { synth.set_paused(paused); });
}
