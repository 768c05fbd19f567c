// The frames --dump writes, on their way to their files while the game goes
// on: each frame given is copied (the picture and the DAC), encoded as PNG
// on worker threads, and written by them in frame order, each through
// AtomicFile, whole under its name. A frame that cannot be written
// stops the dump: the frames before it are all written, none after it is.
// At most two frames a worker are on their way, so memory stays bounded:
// dump() waits for the oldest to be written when they are.
// A frame the same as the one before (standing still, a pause) is not
// encoded again: its file has the same bytes.
// With no workers (the browser build, or HOVERPAD_DUMP_WORKERS=0) each
// frame is encoded and written as it is given, on the caller's thread.
// The threads block every signal: the stop signals reach the game's thread.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/present/picture.h"

// The encoders a dump gets: HOVERPAD_DUMP_WORKERS (0 to 64) where it is set,
// else as many as the processors this process may run on (the game's
// thread mostly waits for them), 1 to 8; 0 in the browser. A value that is
// no such number is said on standard error and the default taken.
int dump_workers();

class FrameDumper {
public:
    // Frames go to dir/frame-NNNNNN.png, deflated at level (png_file.h).
    FrameDumper(const std::string& dir, int level, int workers);
    // Writes every frame given, unless one failed.
    ~FrameDumper();
    FrameDumper(const FrameDumper&) = delete;
    FrameDumper& operator=(const FrameDumper&) = delete;

    // Gives the frame, after a wait while the workers are behind. false,
    // with the message naming the file, once a frame could not be written
    // (the failure is given once; nothing is written after it).
    bool dump(unsigned long long frame, const Picture& picture, const std::uint8_t (*dac)[3], std::string& error);
    // Waits until every frame given is written; false as dump.
    bool finish(std::string& error);

private:
    struct Frame;
    void work();
    void write(Frame& frame);
    bool failure(std::string& error);

    const std::string dir_;
    const int level_;
    std::size_t capacity_ = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> last_pixels_;   // the last frame given
    int last_width_ = 0, last_height_ = 0;
    std::uint8_t last_dac_[256][3] = {};
    std::vector<std::uint8_t> last_png_;   // the writer's: the last file written

    std::mutex mutex_;
    std::condition_variable to_work_, written_;
    // In the order given; a worker holds the one it encodes or writes by
    // pointer while the deque changes at its ends.
    std::deque<std::unique_ptr<Frame>> frames_;
    std::size_t started_ = 0;   // frames_[0 .. started_) are encoded or being encoded
    std::string failure_;   // the first write that failed
    bool writing_ = false;   // a worker is writing the frames at the front
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
