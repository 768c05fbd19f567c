/*
 * Turns queued frames into PNG bytes through one deque kept in the order given: give() appends,
 * each worker claims the job at started_, and take() removes the front once it is marked encoded.
 * One mutex guards the deque, started_, the encoded flags and stopping_, and is released while a
 * picture is encoded. to_encode_ wakes workers for a new job or the stop, encoded_ wakes a waiting
 * take().
 */
#include "platform/host/files/frame_encoders.h"

#include <sched.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/files/png_file.h"

namespace {

constexpr int most_workers = 8, most_asked = 64;

// The processors this process may run on (taskset, a container's share),
// which hardware_concurrency does not count.
int usable_processors() {
#ifdef CPU_COUNT
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
    return static_cast<int>(std::thread::hardware_concurrency());
}

void encode(FrameJob& job, int level) {
    Picture picture{job.pixels->data(), job.width, job.height};
    // A failed encode leaves png empty and the reason in why; the job still counts as encoded, so
    // take() hands the failure over in its turn.
    if (!encode_screen_png(picture, job.dac, level, job.png, job.why)) job.png.clear();
}

}   // namespace

int dump_workers() {
#if HOVERPAD_WEB
    return 0;   // the page's build has no threads: they would need SharedArrayBuffer
#else
    if (const char* asked = std::getenv("HOVERPAD_DUMP_WORKERS"); asked && *asked) {
        char* end = nullptr;
        long n = std::strtol(asked, &end, 10);
        // strtol alone would accept " 7" or "+7", so strspn insists on digits only; a number too
        // large for long comes back as LONG_MAX and fails the bound.
        if (*end == '\0' && n >= 0 && n <= most_asked &&
            std::strspn(asked, "0123456789") == std::strlen(asked))
            return static_cast<int>(n);
        std::fprintf(
            stderr,
            "hoverpad: HOVERPAD_DUMP_WORKERS=%s: not a number from 0 to %d; the default is used\n",
            asked, most_asked);
    }
    // 4 processors give 3 workers, 16 give 8, and 1 (or an unknown count of 0) still gives 1.
    int n = usable_processors() - 1;
    return n < 1 ? 1 : n > most_workers ? most_workers : n;
#endif
}

FrameEncoders::FrameEncoders(int workers, int level) : level_(level) {
#if HOVERPAD_WEB
    workers = 0;
#endif
    capacity_ = workers > 0 ? 2 * static_cast<std::size_t>(workers) : 1;
    if (workers <= 0) return;
    // The threads start with every signal blocked (they inherit the mask),
    // so that the stop signals' handler runs on this thread, as before.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

FrameEncoders::~FrameEncoders() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    to_encode_.notify_all();
    for (std::thread& t : workers_) t.join();
}

bool FrameEncoders::full() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size() >= capacity_;
}

bool FrameEncoders::empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.empty();
}

void FrameEncoders::give(FrameJob job) {
    auto owned = std::make_unique<FrameJob>(std::move(job));
    // A repeat is born encoded with its own png left empty, so no worker touches it.
    if (owned->same_as_before) owned->encoded = true;
    if (workers_.empty() && !owned->encoded) {
        encode(*owned, level_);
        owned->encoded = true;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(owned));
    }
    to_encode_.notify_one();
}

bool FrameEncoders::take(FrameJob& job, bool wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wait) encoded_.wait(lock, [this] { return jobs_.empty() || jobs_.front()->encoded; });
    if (jobs_.empty() || !jobs_.front()->encoded) return false;
    job = std::move(*jobs_.front());
    jobs_.pop_front();
    // started_ is an index, so it moves down with the front. It can be 0 here: without workers
    // nothing advances it, and a repeat may be taken before any worker passed over it.
    if (started_ > 0) --started_;
    return true;
}

void FrameEncoders::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Jobs that needed no encoding are passed over.
        while (started_ < jobs_.size() && jobs_[started_]->encoded) ++started_;
        to_encode_.wait(lock, [this] {
            while (started_ < jobs_.size() && jobs_[started_]->encoded) ++started_;
            return stopping_ || started_ < jobs_.size();
        });
        if (stopping_) return;
        // Claimed under the lock, so no two workers get the same job; the pointer stays good
        // because take() leaves a job that is not encoded in place.
        FrameJob* job = jobs_[started_++].get();
        lock.unlock();
        encode(*job, level_);   // the job is this worker's alone until it is marked encoded
        lock.lock();
        job->encoded = true;
        encoded_.notify_all();
    }
}
