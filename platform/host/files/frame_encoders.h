// The frames --dump writes, encoded as PNG on worker threads while the game
// goes on. Each job holds its own copy of the picture and the DAC; the jobs
// come back encoded in the order they were given, for the caller to write
// in frame order. At most two jobs a worker are in flight (waiting, being
// encoded, or encoded and not yet taken), so memory stays bounded: the
// caller takes the oldest, waiting for it, when the encoders are full.
// With no workers (the browser build, or HOVERPAD_DUMP_WORKERS=0) each job
// is encoded as it is given, on the caller's thread.
// The workers block every signal: a stop signal reaches the game's thread.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct FrameJob {
    unsigned long long frame = 0;
    // Shared, never changed, with a later job of the same picture.
    std::shared_ptr<const std::vector<std::uint8_t>> pixels;
    int width = 0, height = 0;
    std::uint8_t dac[256][3] = {};
    // The same picture and DAC as the job before: its bytes, not encoded again.
    bool same_as_before = false;
    // Once encoded: the file's bytes, or why there are none.
    bool encoded = false;
    std::vector<std::uint8_t> png;
    std::string why;
};

// The workers a dump gets: HOVERPAD_DUMP_WORKERS (0 to 64) where it is set,
// else one fewer than the processors this process may run on, 1 to 8 of
// them; 0 in the browser. A value that is no such number is said on
// standard error and the default taken.
int dump_workers();

class FrameEncoders {
public:
    // level: the deflate level (png_file.h).
    FrameEncoders(int workers, int level);
    // Stops the workers; jobs not taken are dropped.
    ~FrameEncoders();
    FrameEncoders(const FrameEncoders&) = delete;
    FrameEncoders& operator=(const FrameEncoders&) = delete;

    bool full() const;
    bool empty() const;
    // Only when not full.
    void give(FrameJob job);
    // The oldest job once it is encoded; false when there is none, or (wait
    // false) when it is not encoded yet.
    bool take(FrameJob& job, bool wait);

private:
    void work();

    const int level_;
    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable to_encode_, encoded_;
    // In the order given; a worker holds its job by pointer while the deque
    // changes at its ends.
    std::deque<std::unique_ptr<FrameJob>> jobs_;
    std::size_t started_ = 0;   // jobs_[0 .. started_) are taken by workers or done
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};
