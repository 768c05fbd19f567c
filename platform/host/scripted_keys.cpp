/*
 * Hands out script bytes in order up to the coming frame, then a single Esc once asked for or due.
 */
#include "platform/host/scripted_keys.h"

void ScriptedKeys::due(unsigned long long frames_shown, std::vector<std::uint8_t>& keys) {
    unsigned long long next_frame = frames_shown + 1;
    while (next_ < script_.size() && script_[next_].frame <= next_frame)
        keys.push_back(script_[next_++].byte);
    if (esc_sent_) return;
    if (esc_asked_ || (last_frame_ != 0 && next_frame >= last_frame_)) {
        keys.push_back(0x01);
        esc_sent_ = true;
    }
}
