#include "platform/host/present/smooth_pacing.h"

SmoothPacing::SmoothPacing(std::uint64_t counter_hz, double refresh_hz) {
    if (!(refresh_hz >= 1.0 && refresh_hz <= 1000.0)) refresh_hz = 60.0;
    interval_ = static_cast<double>(counter_hz ? counter_hz : 1) / refresh_hz;
}

void SmoothPacing::game_frame(std::uint64_t now, double period) {
    last_game_ = now;
    period_ = period >= 1.0 ? period : 1.0;
    game_seen_ = true;
}

double SmoothPacing::between(std::uint64_t now) const {
    if (!game_seen_ || now <= last_game_) return game_seen_ ? 0.0 : 1.0;
    double t = static_cast<double>(now - last_game_) / period_;
    return t < 1.0 ? t : 1.0;
}

std::uint64_t SmoothPacing::until_next_present(std::uint64_t now) const {
    return next_present_ > now ? next_present_ - now : 0;
}

void SmoothPacing::presented(std::uint64_t now) {
    // One interval after the frame that was due, for a steady rate; after
    // now when that is past already (a slow frame), so no burst follows.
    std::uint64_t step = static_cast<std::uint64_t>(interval_);
    next_present_ += step;
    if (next_present_ <= now) next_present_ = now + step;
}

void RateCounter::count(std::uint64_t now) {
    last_ = now;
    if (!started_) {
        start_ = now;
        started_ = true;
        events_ = 0;
        return;
    }
    ++events_;   // the frames since the one at start_
    if (now - start_ < counter_hz_) return;
    rate_ = static_cast<double>(events_) * counter_hz_ / static_cast<double>(now - start_);
    start_ = now;
    events_ = 0;
}

double RateCounter::rate(std::uint64_t now) const { return started_ && now - last_ >= 2 * counter_hz_ ? 0.0 : rate_; }
