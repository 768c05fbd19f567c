/*
 * Feeds scripted key bytes to the machine ahead of each frame, ends a run of limited length with
 * Esc, and can time its frames. service has to run before the frame reads its keys; show and
 * finish do the timing.
 */
#include "platform/host/host_headless.h"

#include <cstdio>

#include "platform/pc/machine.h"

HeadlessHost::HeadlessHost(std::vector<KeyEvent> keys, unsigned long long frames, bool timedemo)
    : keys_(std::move(keys)), frames_(frames), timedemo_(timedemo) {}

// The bytes for frame F go in after frame F - 1 was shown, before F reads them.
void HeadlessHost::service() {
    if (timedemo_ && !timing_) {   // the clock starts with the first frame, after loading
        started_ = last_frame_ = Clock::now();
        timing_ = true;
    }
    unsigned long long next_frame = machine().frames_shown + 1;
    // keys_ must be in frame order, as the loop stops at the first later event. With 4 frames
    // shown, the events up to frame 5 go in, each once.
    while (next_key_ < keys_.size() && keys_[next_key_].frame <= next_frame)
        machine_key_byte(keys_[next_key_++].byte);
    // Esc goes in after the script's bytes for the same frame, and once only. A frames_ of 0 sets
    // no limit.
    if (frames_ != 0 && next_frame >= frames_ && !esc_sent_) {
        machine_key_byte(0x01);
        esc_sent_ = true;
    }
}

void HeadlessHost::show(const Screen&, bool frame) {
    if (!frame || !timedemo_) return;
    Clock::time_point now = Clock::now();
    double seconds = std::chrono::duration<double>(now - last_frame_).count();
    if (seconds > worst_) worst_ = seconds;
    last_frame_ = now;
    ++frames_timed_;
}

int HeadlessHost::finish(int status, const Screen&) {
    if (timedemo_) {
        double seconds = std::chrono::duration<double>(last_frame_ - started_).count();
        double fps = seconds > 0 ? frames_timed_ / seconds : 0.0;
        double mean_ms = frames_timed_ ? 1000.0 * seconds / frames_timed_ : 0.0;
        std::printf("timedemo: %llu frames in %.3f s, %.1f frames/s, mean %.3f ms, worst %.3f ms\n",
                    frames_timed_, seconds, fps, mean_ms, 1000.0 * worst_);
    }
    return status;
}
