/*
 * Queues keyboard bytes as whole keys and lets them out in order, stopping at the first break that
 * comes too soon after its make went out.
 */
#include "platform/host/present/key_pacing.h"

void KeyPacing::push(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (bytes[i] == 0xE0 && i + 1 < count) pending_.push_back(Key{0xE0, bytes[++i]});
        else pending_.push_back(Key{0, bytes[i]});
    }
}

void KeyPacing::release(unsigned long long frames_shown, std::uint64_t now_ms, std::vector<std::uint8_t>& out) {
    while (!pending_.empty()) {
        Key key = pending_.front();
        Down& d = down_[key.prefix ? 1 : 0][key.code & 0x7F];
        bool is_break = (key.code & 0x80) != 0;
        if (is_break) {
            // The key stays at the front for a later call. The hold runs from the make's release,
            // not its push.
            if (d.down && frames_shown == d.frame && now_ms - d.ms < longest_hold_ms) return;
            d.down = false;
        } else {
            d = Down{true, frames_shown, now_ms};
        }
        if (key.prefix) out.push_back(key.prefix);
        out.push_back(key.code);
        pending_.pop_front();
    }
}
