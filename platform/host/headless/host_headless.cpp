/*
 * Measures the real time between game frames when timedemo is on: service starts the clock once,
 * show times each frame, and finish reports the totals and hands status back unchanged.
 */
#include "platform/host/headless/host_headless.h"

#include <cstdio>

void HeadlessHost::service(unsigned long long, std::vector<std::uint8_t>&) {
    if (timedemo_ && !timing_) {   // the clock starts with the first frame, after loading
        started_ = last_frame_ = Clock::now();
        timing_ = true;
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
        // Measured to the last frame shown, not to now. 140 frames in 2 s give 70.0 frames/s and a
        // mean of 14.286 ms; with no frames both are 0.
        double seconds = std::chrono::duration<double>(last_frame_ - started_).count();
        double fps = seconds > 0 ? frames_timed_ / seconds : 0.0;
        double mean_ms = frames_timed_ ? 1000.0 * seconds / frames_timed_ : 0.0;
        char line[160];
        std::snprintf(line, sizeof line, "timedemo: %llu frames in %.3f s, %.1f frames/s, mean %.3f ms, worst %.3f ms",
                      frames_timed_, seconds, fps, mean_ms, 1000.0 * worst_);
        console_host_line(line);
    }
    return status;
}
