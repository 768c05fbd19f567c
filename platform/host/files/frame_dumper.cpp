#include "platform/host/files/frame_dumper.h"

#include <sched.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/host/files/atomic_file.h"
#include "platform/host/files/png_file.h"

#if !HOVERPAD_WEB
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

}   // namespace
#endif

int dump_workers() {
#if HOVERPAD_WEB
    return 0;   // the page's build has no threads: they would need SharedArrayBuffer
#else
    if (const char* asked = std::getenv("HOVERPAD_DUMP_WORKERS"); asked && *asked) {
        std::size_t digits = std::strspn(asked, "0123456789");
        long n = digits == std::strlen(asked) && digits <= 2 ? std::atol(asked) : -1;
        if (n >= 0 && n <= most_asked) return static_cast<int>(n);
        std::fprintf(stderr, "hoverpad: HOVERPAD_DUMP_WORKERS=%s: not a number from 0 to %d; the default is used\n",
                     asked, most_asked);
    }
    int n = usable_processors();
    return n < 1 ? 1 : n > most_workers ? most_workers : n;
#endif
}

struct FrameDumper::Frame {
    unsigned long long number = 0;
    // Shared, never changed, with the next frame when it is the same picture.
    std::shared_ptr<const std::vector<std::uint8_t>> pixels;
    int width = 0, height = 0;
    std::uint8_t dac[256][3] = {};
    bool same_as_before = false;   // the bytes of the file before
    bool encoded = false;
    std::vector<std::uint8_t> png;   // empty: why says why
    std::string why;

    void encode(int level) {
        if (!encode_screen_png({pixels->data(), width, height}, dac, level, png, why)) png.clear();
    }
};

FrameDumper::FrameDumper(const std::string& dir, int level, int workers) : dir_(dir), level_(level) {
#if HOVERPAD_WEB
    workers = 0;
#endif
    if (workers <= 0) return;
    // The threads start with every signal blocked (they inherit the mask),
    // so that the stop signals' handler runs on the game's thread.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    try {
        for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // No more threads to be had: the ones made do the work (none: as shown).
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    capacity_ = 2 * threads_.size();
}

FrameDumper::~FrameDumper() {
    if (threads_.empty()) return;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        written_.wait(lock, [this] { return frames_.empty(); });
        stopping_ = true;
    }
    to_work_.notify_all();
    for (std::thread& t : threads_) t.join();
}

bool FrameDumper::dump(unsigned long long number, const Picture& picture, const std::uint8_t (*dac)[3],
                       std::string& error) {
    if (failure(error)) return false;
    auto frame = std::make_unique<Frame>();
    frame->number = number;
    frame->width = picture.width;
    frame->height = picture.height;
    std::memcpy(frame->dac, dac, sizeof frame->dac);
    std::size_t size = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    frame->same_as_before = last_pixels_ && last_width_ == frame->width && last_height_ == frame->height &&
                            std::memcmp(last_dac_, frame->dac, sizeof last_dac_) == 0 &&
                            std::memcmp(last_pixels_->data(), picture.pixels, size) == 0;
    // A copy: the frame hooks draw the next picture into the same memory.
    if (!frame->same_as_before)
        last_pixels_ = std::make_shared<const std::vector<std::uint8_t>>(picture.pixels, picture.pixels + size);
    frame->pixels = last_pixels_;
    last_width_ = frame->width;
    last_height_ = frame->height;
    std::memcpy(last_dac_, frame->dac, sizeof last_dac_);
    frame->encoded = frame->same_as_before;

    if (threads_.empty()) {
        if (!frame->encoded) frame->encode(level_);
        write(*frame);
        return !failure(error);
    }
    {
        std::unique_lock<std::mutex> lock(mutex_);
        written_.wait(lock, [this] { return frames_.size() < capacity_ || !failure_.empty(); });
        if (!failure_.empty()) {
            error = failure_;
            return false;
        }
        frames_.push_back(std::move(frame));
    }
    to_work_.notify_one();
    return true;
}

bool FrameDumper::finish(std::string& error) {
    if (!threads_.empty()) {
        std::unique_lock<std::mutex> lock(mutex_);
        written_.wait(lock, [this] { return frames_.empty(); });
    }
    return !failure(error);
}

bool FrameDumper::failure(std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (failure_.empty()) return false;
    error = failure_;
    return true;
}

// A worker encodes the first frame not yet taken; then, unless another
// worker is writing, writes the frames at the front that are encoded, in
// order: no thread of its own waits to write.
void FrameDumper::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        to_work_.wait(lock, [this] {
            // Frames that need no encoding are passed over.
            while (started_ < frames_.size() && frames_[started_]->encoded) ++started_;
            return stopping_ || started_ < frames_.size() ||
                   (!writing_ && !frames_.empty() && frames_.front()->encoded);
        });
        if (stopping_) return;
        if (started_ < frames_.size()) {
            Frame* frame = frames_[started_++].get();
            // After a failure, frames are only passed on to be dropped.
            bool wanted = failure_.empty();
            lock.unlock();
            // The frame is this worker's alone until it is marked encoded.
            if (wanted) frame->encode(level_);
            frame->pixels.reset();
            lock.lock();
            frame->encoded = true;
        }
        if (writing_) continue;
        writing_ = true;
        while (!frames_.empty() && frames_.front()->encoded) {
            Frame* frame = frames_.front().get();
            bool wanted = failure_.empty();
            lock.unlock();
            if (wanted) write(*frame);
            lock.lock();
            frames_.pop_front();
            if (started_ > 0) --started_;
            written_.notify_all();
        }
        writing_ = false;
    }
}

// By one worker at a time (or the caller, with no workers): files,
// last_png_ and failure_ are written in frame order.
void FrameDumper::write(Frame& frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06llu.png", frame.number);
    std::string path = dir_ + "/" + name, error;
    if (!frame.same_as_before) {
        if (frame.png.empty()) error = path + ": " + frame.why;
        last_png_ = std::move(frame.png);
    }
    AtomicFile file;
    if (error.empty() && file.open(path, error)) {
        errno = 0;
        bool whole = std::fwrite(last_png_.data(), 1, last_png_.size(), file.stream()) == last_png_.size();
        int why = errno;
        errno = whole ? 0 : why;   // flush says the reason a write failed for
        if (file.flush(error) && file.commit(error)) return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    failure_ = error;
}
