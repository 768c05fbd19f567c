// Submissions a minute, per address and per player: a bucket of `burst`
// tokens for each, refilled at `per_minute` a minute; a submission takes one.
// Buckets that are full again are forgotten, so the table stays small
// whatever the number of addresses seen.
#pragma once
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimit {
public:
    using Clock = std::chrono::steady_clock;
    RateLimit(double per_minute, double burst) : per_minute_(per_minute), burst_(burst) {}

    // Takes a token of who's bucket; false (and nothing taken) when it is empty.
    bool take(const std::string& who, Clock::time_point now = Clock::now());
    // Seconds until who has a token again (0 when it has one).
    int wait_seconds(const std::string& who, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    double refilled(Bucket& b, Clock::time_point now) const;
    void forget_full(Clock::time_point now);

    double per_minute_, burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::size_t tidy_at_ = 10000;
};
