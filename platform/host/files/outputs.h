// What a run leaves behind besides the picture: frame dumps (--dump DIR), the
// trace (--trace FILE, one line a frame) and the demo (--record FILE, every
// keyboard byte the game received, in the key-script format). Any host.
// Each file is written whole or not at all (atomic_file.h): the trace and the
// demo take their names when the run ends, and only if it showed a frame, so
// a run that fails to start leaves the files it would replace untouched. A
// write that fails is said on standard error at once; that output stops and
// the run goes on, and close() reports the failure.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/files/atomic_file.h"
#include "platform/host/present/frame_hook.h"
#include "platform/pc/host.h"

class Outputs {
public:
    // Dumps are the pictures the run's hooks make of each frame (none: the screen).
    explicit Outputs(const FrameHooks* hooks = nullptr) : hooks_(hooks) {}

    // Each returns false with a message naming the path when it cannot start.
    bool dump_to(const std::string& dir, std::string& error);
    bool trace_to(const std::string& path, std::string& error);
    bool record_to(const std::string& path, std::string& error);

    void frame_shown(unsigned long long frame, const Screen& screen);
    void key_received(unsigned long long frame, std::uint8_t byte);
    void trace(unsigned long long frame, double x, double y, double speed, double heading,
               double turn_rate);

    // Ends the run's files; false if any write failed on the way (each
    // failure was already said).
    bool close();
    // Ends them where the run was cut short without the game's own end (its
    // window's display went away): after the last frame traced, the demo with
    // an Esc before that frame so that it replays to the same trace, and the
    // bytes of a frame never shown left out; then as close().
    bool cut_short();

private:
    void fail(const std::string& message);
    void flush_record_line();
    void flush(AtomicFile& file);

    const FrameHooks* hooks_;
    std::string dump_dir_;
    bool dumping_ = false;
    AtomicFile trace_, record_;
    bool frame_seen_ = false;
    unsigned long long last_traced_ = 0;   // the last frame whose trace came, a frame made and shown
    unsigned long long record_frame_ = 0;
    std::vector<std::uint8_t> record_bytes_;
    bool failed_ = false;
};
