// What the front door lets be heard: the menu's moves, choices and going
// back, the countdown, the pause menu's moves and choices, and a pause. The
// sound extra implements it, given to the front door by game/main.cpp for
// the whole session (Run::set_front_door_sounds): the host layer knows no
// extra.
#pragma once

class FrontDoorSounds {
public:
    // A count of the countdown, its end, a menu's move, a choice taken, a page left.
    enum class Cue { count, go, move, choose, back };
    virtual ~FrontDoorSounds() = default;
    // The menu's sound setting and volume, as they are now (before any cue,
    // and after every change).
    virtual void settings(bool on, int volume) = 0;
    virtual void cue(Cue cue) = 0;
    // A pause or the pause menu begins (true) or ends.
    virtual void pause(bool paused) = 0;
};
