/*
 * Feeds the game its scripted bytes and one closing Esc; a stop signal becomes a request for that
 * same Esc before due() runs, so it goes out in the same service call.
 */
#include "platform/host/run/scripted_keys.h"

#include "platform/host/run/stop_signals.h"

void ScriptedKeys::due(unsigned long long frames_shown, std::vector<std::uint8_t>& keys) {
    unsigned long long next_frame = frames_shown + 1;
    while (next_ < script_.size() && script_[next_].frame <= next_frame) keys.push_back(script_[next_++].byte);
    if (esc_sent_) return;
    // With last_frame_ 5, Esc goes in once 4 frames are shown.
    if (esc_asked_ || (last_frame_ != 0 && next_frame >= last_frame_)) {
        keys.push_back(0x01);
        esc_sent_ = true;
    }
}

void ScriptedHost::service(unsigned long long frames_shown, std::vector<std::uint8_t>& keys) {
    if (!stopping_ && stop_signal_caught()) {
        stopping_ = true;
        keys_.press_esc();
        stop_signals_default();
    }
    keys_.due(frames_shown, keys);
    ForwardingHost::service(frames_shown, keys);
}
