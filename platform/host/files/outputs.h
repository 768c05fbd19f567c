// What a run leaves behind besides the picture: frame dumps (--dump DIR), the
// trace (--trace FILE, one line a frame) and the demo (--record FILE, every
// keyboard byte the game received, in the key-script format). Any host.
// Each file is written whole or not at all (atomic_file.h): the trace and the
// demo take their names when the run ends, and only if it showed a frame, so
// a run that fails to start leaves the files it would replace untouched. A
// write that fails is said on standard error at once; that output stops and
// the run goes on, and close() reports the failure. A trace or a demo on a
// stream the game's text goes to as well (--trace /dev/stdout) starts each
// line on a line of its own.
// Frames are encoded and written on threads of their own (frame_dumper.h),
// in frame order, each whole under its name: when one cannot be written the
// frames before it are all there and none after it (the failure is said at
// a frame shown soon after, or at close()), and close() writes every frame
// still on its way.
// The frames of one run are never mixed with another's: --dump refuses a
// folder that holds frame files (dump_frame_in, run_paths.cpp) unless asked
// to replace them, and then removes them when the first frame is shown.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/files/atomic_file.h"
#include "platform/host/files/frame_dumper.h"
#include "platform/host/present/frame_hook.h"
#include "platform/pc/host.h"

// A name --dump writes: frame-NNNNNN.png.
bool is_dump_frame_name(const std::string& name);
// The name of a frame file in dir, "" when it holds none (or is no directory).
std::string dump_frame_in(const std::string& dir);

class Outputs {
public:
    // Dumps are the pictures the run's hooks make of each frame (none: the
    // screen), encoded by dump_workers threads (0: each as it is shown).
    explicit Outputs(const FrameHooks* hooks = nullptr, int dump_workers = ::dump_workers())
        : hooks_(hooks), dump_workers_(dump_workers) {}
    // The frames on their way are written; the folders dump_to made are
    // removed again if no frame was shown.
    ~Outputs();
    Outputs(const Outputs&) = delete;
    Outputs& operator=(const Outputs&) = delete;

    // Each returns false with a message naming the path when it cannot start.
    // replace: the frame files dir holds are removed before the first frame;
    // level: the deflate level of the frames (png_file.h).
    bool dump_to(const std::string& dir, bool replace, int level, std::string& error);
    bool trace_to(const std::string& path, std::string& error);
    bool record_to(const std::string& path, std::string& error);

    // Keeps the demo in memory too (for --submit), as --record would write it.
    void keep_demo() { keep_demo_ = true; }
    // The demo kept so far, the bytes of the frame being made included.
    std::string demo_text() const;

    void frame_shown(unsigned long long frame, const Screen& screen);
    void key_received(unsigned long long frame, std::uint8_t byte);
    void trace(unsigned long long frame, double x, double y, double speed, double heading, double turn_rate);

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
    void start_line(const AtomicFile& file);
    void remove_made_dirs();
    void finish_dump();

    const FrameHooks* hooks_;
    std::string dump_dir_;
    bool dumping_ = false, replace_frames_ = false;
    int dump_workers_, dump_level_ = 0;
    std::unique_ptr<FrameDumper> dumper_;
    std::vector<std::string> made_dirs_;   // by dump_to, the outermost first
    int dump_lock_ = -1;   // the folder, held with flock while this run dumps into it
    AtomicFile trace_, record_;
    bool frame_seen_ = false;
    unsigned long long last_traced_ = 0;   // the last frame whose trace came, a frame made and shown
    unsigned long long record_frame_ = 0;
    std::vector<std::uint8_t> record_bytes_;
    bool keep_demo_ = false;
    std::string kept_demo_;   // the lines of the frames before record_frame_
    unsigned long long kept_frame_ = 0;
    std::vector<std::uint8_t> kept_bytes_;
    bool failed_ = false;
};
