/*
 * Writes a run's frame pictures, trace and key recording, and gathers their failures into one
 * message. The three openers switch each output on separately; an output that was not opened
 * ignores what it is sent. Key bytes collect in memory until a byte of another frame arrives or
 * close runs. Errors on the way are only remembered, and close reports the first.
 */
#include "platform/host/outputs.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/host/frame_hook.h"
#include "platform/host/key_script.h"
#include "platform/host/png_file.h"

namespace {

bool open_text(const std::string& path, std::FILE*& file, std::string& error) {
    file = std::fopen(path.c_str(), "w");
    if (!file) error = path + ": " + std::strerror(errno);
    return file != nullptr;
}

}  // namespace

Outputs::~Outputs() {
    std::string ignored;
    close(ignored);
}

bool Outputs::dump_to(const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The directory test decides, not the error of the creation, so a directory that already
    // exists will do.
    if (!std::filesystem::is_directory(dir, ec)) {
        error = dir + ": cannot make a directory there";
        return false;
    }
    dump_dir_ = dir;
    return true;
}

bool Outputs::trace_to(const std::string& path, std::string& error) {
    trace_path_ = path;
    return open_text(path, trace_, error);
}

bool Outputs::record_to(const std::string& path, std::string& error) {
    record_path_ = path;
    if (!open_text(path, record_, error)) return false;
    std::fputs("# hoverpad demo: FRAME then the keyboard bytes delivered before that frame\n", record_);
    return true;
}

void Outputs::fail(const std::string& message) {
    // Later failures often follow from the first, so only the first message is kept.
    if (first_error_.empty()) first_error_ = message;
}

void Outputs::frame_shown(unsigned long long frame, const Screen& screen) {
    // After one failure no more frames are dumped.
    if (dump_dir_.empty() || !first_error_.empty()) return;
    char name[32];
    // Zero padding keeps the names in frame order when sorted: frame 42 is frame-000042.png.
    std::snprintf(name, sizeof name, "frame-%06llu.png", frame);
    std::string error;
    // Game frames only, each as the frame hooks make it at its own moment.
    Picture picture = compose_picture(screen, 1.0, dump_shape);
    if (!write_screen_png(dump_dir_ + "/" + name, picture, screen.dac, error)) fail(error);
}

void Outputs::flush_record_line() {
    if (record_ && !record_bytes_.empty()) {
        std::fprintf(record_, "%s\n", key_script_line(record_frame_, record_bytes_).c_str());
    }
    record_bytes_.clear();
}

void Outputs::key_received(unsigned long long frame, std::uint8_t byte) {
    if (!record_) return;
    // Must come before record_frame_ changes, since the waiting bytes belong to the earlier frame.
    if (frame != record_frame_) flush_record_line();
    record_frame_ = frame;
    record_bytes_.push_back(byte);
}

void Outputs::trace(unsigned long long frame, double x, double y, double speed, double heading,
                    double turn_rate) {
    if (!trace_) return;
    // Seventeen significant digits are enough to read back the same double.
    std::fprintf(trace_, "%llu %.17g %.17g %.17g %.17g %.17g\n", frame, x, y, speed, heading,
                 turn_rate);
}

bool Outputs::close(std::string& error) {
    // The last frame's bytes are still in memory, so they must go out before the file is closed.
    flush_record_line();
    auto finish = [this](std::FILE*& file, const std::string& path) {
        if (!file) return;
        // The error flag has to be read while the stream exists; fclose can then fail by itself
        // when it writes out buffered data.
        bool bad = std::ferror(file) != 0;
        if (std::fclose(file) != 0) bad = true;
        if (bad) fail(path + ": could not be written");
        // A null pointer makes a second close harmless, as when the destructor follows an explicit
        // call.
        file = nullptr;
    };
    finish(trace_, trace_path_);
    finish(record_, record_path_);
    error = first_error_;
    return first_error_.empty();
}
