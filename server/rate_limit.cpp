#include "server/rate_limit.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr std::size_t tidy_above = 10000;   // buckets kept before the full ones are forgotten
}

double RateLimit::refilled(Bucket& b, Clock::time_point now) const {
    double minutes = std::chrono::duration<double>(now - b.at).count() / 60.0;
    if (minutes > 0) {
        b.tokens = std::min(burst_, b.tokens + minutes * per_minute_);
        b.at = now;
    }
    return b.tokens;
}

void RateLimit::forget_full(Clock::time_point now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        if (refilled(it->second, now) >= burst_) it = buckets_.erase(it);
        else ++it;
    }
}

bool RateLimit::take(const std::string& who, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Tidied when the table has doubled since: a flood of addresses costs a
    // scan now and then, not one a submission.
    if (buckets_.size() > tidy_at_) {
        forget_full(now);
        tidy_at_ = std::max(tidy_above, 2 * buckets_.size());
    }
    auto it = buckets_.emplace(who, Bucket{burst_, now}).first;
    if (refilled(it->second, now) < 1.0) return false;
    it->second.tokens -= 1.0;
    return true;
}

int RateLimit::wait_seconds(const std::string& who, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = buckets_.find(who);
    if (it == buckets_.end()) return 0;
    double missing = 1.0 - refilled(it->second, now);
    if (missing <= 0 || per_minute_ <= 0) return missing <= 0 ? 0 : 60;
    return static_cast<int>(std::ceil(missing / per_minute_ * 60.0));
}
