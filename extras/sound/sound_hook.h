// The sound extra (--sound, --sound-out FILE): a frame hook that hears the
// game in copies of its player's record after every frame (game_sounds.h)
// and plays it through the window's audio output, and writes the run's
// sound track as a WAV. It draws nothing and changes nothing of the game:
// the trace, the demo and every picture are the same with it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "extras/sound/game_sounds.h"
#include "extras/sound/live_sound.h"
#include "extras/sound/sound_track.h"
#include "extras/sound/synth.h"
#include "game/game.h"
#include "platform/host/files/wav_file.h"
#include "platform/host/present/frame_hook.h"

class Run;

class SoundHook : public FrameHook {
public:
    // The track goes to file, if any; volume (0 to 100) is the window's.
    // game must outlive the hook.
    SoundHook(const Game* game, std::unique_ptr<WavFile> file, int volume);

    // Plays in the window, through the audio device; false with a line
    // saying why when there is none.
    bool play_live(std::string& why);
    // Plays through the session's sound (which must outlive the hook), as
    // the front door's races do: finished, the engine glides out and the
    // device stays open for the menu.
    void play_through(LiveSound* session) { live_ = session; }

    void frame_shown() override;
    Picture compose(const Screen&, const Picture& below, double, double) override { return below; }

    // What is heard besides the game's frames (the countdown, the menus):
    // at once in the window, and in the track from the next frame's sound.
    void cue(SoundCue cue);
    // The host's pause: the window's sound ramps out and holds until it is
    // resumed. The track, a function of the frames, has none.
    void pause(bool paused);
    // Ramps the window's sound out and closes its device, and writes the
    // track (when a frame was shown; else the file keeps what it had).
    // False when it could not be written, with a message naming the file
    // (empty when the failure was said as it happened).
    bool finish(std::string& error);

private:
    void live_change(const std::function<void(SoundSynth&)>& change);

    const Game* game_;
    GameSounds sounds_;
    std::unique_ptr<WavFile> file_;
    SoundTrack track_;
    std::vector<std::int16_t> samples_;
    bool file_failed_ = false;
    std::string file_error_;
    int volume_;
    std::unique_ptr<LiveSound> own_live_;
    LiveSound* live_ = nullptr;   // own_live_, or the session's
};

// Adds the hook to the run when its options ask for sound (added is then
// the hook, which the run owns; else null). The window's audio device is
// opened here, unless the session's sound is given (and playing): with
// none, one line says so and the game plays silently. False with a message
// when --sound-out's file cannot be made.
bool add_sound(const Game* game, Run& run, SoundHook*& added, std::string& error, LiveSound* session = nullptr);
