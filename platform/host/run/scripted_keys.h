// The keys a run is given from outside the keyboard, the same for every
// host: a key script's bytes, frame F's delivered after frame F - 1 was
// shown and before frame F reads the keys; and Esc's make code to end the
// run, before frame N with --frames N (after the script's bytes for it), or
// at the next service point when press_esc asks. Esc is sent once at most.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/host/files/key_script.h"
#include "platform/host/run/forwarding_host.h"

class ScriptedKeys {
public:
    // last_frame: the frame --frames N makes the last (0: none).
    ScriptedKeys(std::vector<KeyEvent> script, unsigned long long last_frame)
        : script_(std::move(script)), last_frame_(last_frame) {}

    // Appends the bytes due now, frames_shown frames having been shown.
    void due(unsigned long long frames_shown, std::vector<std::uint8_t>& keys);

    // Ends the run as Esc would: Esc goes in at the next service point.
    void press_esc() { esc_asked_ = true; }
    // Every byte of the script was given.
    bool finished() const { return next_ >= script_.size(); }

private:
    std::vector<KeyEvent> script_;
    std::size_t next_ = 0;
    unsigned long long last_frame_;
    bool esc_asked_ = false;
    bool esc_sent_ = false;
};

// Any host, with the scripted keys going in ahead of its own; a stop
// signal (stop_signals.h) presses Esc here, the same for every host.
class ScriptedHost : public ForwardingHost {
public:
    ScriptedHost(std::unique_ptr<Host> inner, ScriptedKeys keys)
        : ForwardingHost(std::move(inner)), keys_(std::move(keys)) {}

    void service(unsigned long long frames_shown, std::vector<std::uint8_t>& keys) override;
    ScriptedKeys& keys() { return keys_; }

private:
    ScriptedKeys keys_;
    bool stopping_ = false;
};
