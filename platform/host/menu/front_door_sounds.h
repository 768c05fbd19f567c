// What the front door lets be heard: the countdown, the pause menu's moves
// and choices, and a pause. The sound extra implements it, given to the
// front door by game/main.cpp for each race (Run::set_front_door_sounds):
// the host layer knows no extra.
#pragma once

class FrontDoorSounds {
public:
    // A count of the countdown, its end, a menu's move, a choice taken.
    enum class Cue { count, go, move, choose };
    virtual ~FrontDoorSounds() = default;
    virtual void cue(Cue cue) = 0;
    // A pause or the pause menu begins (true) or ends.
    virtual void pause(bool paused) = 0;
};
