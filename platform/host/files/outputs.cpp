#include "platform/host/files/outputs.h"

#include <cstdio>
#include <filesystem>

#include "platform/host/present/frame_hook.h"
#include "platform/host/files/key_script.h"
#include "platform/host/files/png_file.h"

bool Outputs::dump_to(const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir, ec)) {
        error = dir + ": cannot make a directory there" + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    dump_dir_ = dir;
    dumping_ = true;
    return true;
}

bool Outputs::trace_to(const std::string& path, std::string& error) {
    return trace_.open(path, error);
}

bool Outputs::record_to(const std::string& path, std::string& error) {
    if (!record_.open(path, error)) return false;
    std::fputs("# hoverpad demo: FRAME then the keyboard bytes delivered before that frame\n",
               record_.stream());
    return true;
}

void Outputs::fail(const std::string& message) {
    std::fprintf(stderr, "hoverpad: %s\n", message.c_str());
    failed_ = true;
}

// Each line goes out when it is complete: a full disk is said when it fills.
void Outputs::flush(AtomicFile& file) {
    std::string error;
    if (!file.flush(error)) fail(error);
}

void Outputs::frame_shown(unsigned long long frame, const Screen& screen) {
    frame_seen_ = true;
    if (!dumping_) return;
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06llu.png", frame);
    std::string error;
    // Game frames only, each as the frame hooks make it at its own moment.
    Picture picture = compose_picture(hooks_, screen, 1.0, dump_shape);
    if (!write_screen_png(dump_dir_ + "/" + name, picture, screen.dac, error)) {
        fail(error);
        dumping_ = false;
    }
}

void Outputs::flush_record_line() {
    if (record_.stream() && !record_bytes_.empty()) {
        std::fprintf(record_.stream(), "%s\n", key_script_line(record_frame_, record_bytes_).c_str());
        flush(record_);
    }
    record_bytes_.clear();
}

void Outputs::key_received(unsigned long long frame, std::uint8_t byte) {
    if (!record_.stream()) return;
    if (frame != record_frame_) flush_record_line();
    record_frame_ = frame;
    record_bytes_.push_back(byte);
}

void Outputs::trace(unsigned long long frame, double x, double y, double speed, double heading,
                    double turn_rate) {
    last_traced_ = frame;
    if (!trace_.stream()) return;
    std::fprintf(trace_.stream(), "%llu %.17g %.17g %.17g %.17g %.17g\n", frame, x, y, speed, heading,
                 turn_rate);
    flush(trace_);
}

bool Outputs::close() {
    flush_record_line();
    for (AtomicFile* file : {&trace_, &record_}) {
        std::string error;
        if (!frame_seen_) file->discard();
        else if (file->stream() && !file->commit(error)) fail(error);
    }
    return !failed_;
}

bool Outputs::cut_short() {
    if (last_traced_ == 0) frame_seen_ = false;   // no frame was finished: as a run that never started
    if (record_.stream() && last_traced_ != 0) {
        if (record_frame_ > last_traced_) record_bytes_.clear();
        if (record_frame_ != last_traced_) flush_record_line();
        record_frame_ = last_traced_;
        record_bytes_.push_back(0x01);   // Esc, as --frames N presses it: frame N is the last
    }
    return close();
}
