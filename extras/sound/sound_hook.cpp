/*
 * Turns each shown frame into one set of sounds and gives it to two separate synths: the live one,
 * if there is one, and the track's, whose samples go to the WAV file. add_sound builds the hook,
 * picks its own device or the session's, and hands it to the run. finish comes last, as it lets go
 * of both the live sound and the file.
 */
#include "extras/sound/sound_hook.h"

#include <cstdio>

#include "assets/track.h"
#include "extras/sound/sound_clock.h"
#include "platform/host/run/power.h"

SoundHook::SoundHook(const Game* game, std::unique_ptr<WavFile> file, int volume)
    : game_(game), file_(std::move(file)), volume_(volume) {}

bool SoundHook::play_live(std::string& why) {
    own_live_ = std::make_unique<LiveSound>(volume_);
    if (!own_live_->open(why)) {
        own_live_.reset();
        return false;
    }
    live_ = own_live_.get();
    return true;
}

void SoundHook::live_change(const std::function<void(SoundSynth&)>& change) {
    if (live_) live_->change(change);
}

void SoundHook::frame_shown() {
    // Run even with nothing to play or write, because each call compares the player with the frame
    // before.
    const FrameSound sound = sounds_.frame(game_->player, game_->walls, num_walls);
    live_change([&](SoundSynth& synth) { play_frame(synth, sound); });
    if (!file_ || file_failed_) return;
    samples_.clear();
    track_.frame(sound, samples_);
    std::string error;
    if (!file_->write(samples_.data(), samples_.size(), error)) {
        // Said at once; the run goes on, and finish reports it.
        std::fprintf(stderr, "hoverpad: %s\n", error.c_str());
        // After a successful cut the flag stays false and finish still commits; after a failed
        // one, later frames skip the file and finish discards it.
        file_failed_ = !file_->cut();   // a cut track is kept as far as it goes
    }
}

void SoundHook::cue(SoundCue cue) {
    live_change([cue](SoundSynth& synth) { synth.cue(cue); });
    track_.cue(cue);
}

void SoundHook::pause(bool paused) {
    live_change([paused](SoundSynth& synth) { synth.set_paused(paused); });
}

bool SoundHook::finish(std::string& error) {
    if (own_live_) own_live_->close();
    else
        live_change([](SoundSynth& synth) {
            synth.engine_off();
            // A race ended while paused would otherwise leave the session's synth held, and the
            // menu's cues with it.
            synth.set_paused(false);
        });
    live_ = nullptr;
    if (!file_) return true;
    // Moved out of the member, so a second finish finds no file and returns true.
    std::unique_ptr<WavFile> file = std::move(file_);
    if (track_.frames() == 0) {
        file->discard();
        return true;
    }
    samples_.clear();
    track_.end(samples_);
    if (!file_failed_ && !file->write(samples_.data(), samples_.size(), error)) {
        std::fprintf(stderr, "hoverpad: %s\n", error.c_str());
        file_failed_ = !file->cut();
    }
    // Already printed above, so the caller is left with only what commit reports.
    error.clear();
    if (!file_failed_) return file->commit(error);
    file->discard();   // what failed was said when it did
    return false;
}

bool add_sound(const Game* game, Run& run, SoundHook*& added, std::string& error, LiveSound* session) {
    added = nullptr;
    const Options& options = run.options();
    bool live = options.sound && !options.headless;
    if (options.sound && options.headless)
        std::fprintf(stderr,
                     "hoverpad: --sound plays in the window; a headless run is silent "
                     "(--sound-out FILE writes its sound)\n");
    if (!live && options.sound_out.empty()) return true;
    std::unique_ptr<WavFile> file;
    if (!options.sound_out.empty()) {
        file = std::make_unique<WavFile>();
        if (!file->open(options.sound_out, 1, sound_rate, error)) return false;
    }
    auto hook = std::make_unique<SoundHook>(game, std::move(file), options.volume);
    std::string why;
    if (live && session) {
        if (session->playing()) hook->play_through(session);   // else the session said why it is silent
    } else if (live && !hook->play_live(why)) std::fprintf(stderr, "hoverpad: %s; playing on silently\n", why.c_str());
    // Taken before the move below, which leaves hook null.
    added = hook.get();
    run.hooks().add(std::move(hook));
    return true;
}
