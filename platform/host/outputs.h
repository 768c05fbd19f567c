// What a run leaves behind besides the picture: frame dumps (--dump DIR), the
// trace (--trace FILE, one line a frame) and the demo (--record FILE, every
// keyboard byte the game received, in the key-script format). Any host.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/pc/host.h"

class Outputs {
public:
    ~Outputs();

    // Each returns false with a message naming the path when it cannot start.
    bool dump_to(const std::string& dir, std::string& error);
    bool trace_to(const std::string& path, std::string& error);
    bool record_to(const std::string& path, std::string& error);

    void frame_shown(unsigned long long frame, const Screen& screen);
    void key_received(unsigned long long frame, std::uint8_t byte);
    void trace(unsigned long long frame, double x, double y, double speed, double heading,
               double turn_rate);

    // Flushes and closes; false with a message if anything failed on the way.
    bool close(std::string& error);

private:
    void fail(const std::string& message);
    void flush_record_line();

    std::string dump_dir_;
    std::FILE* trace_ = nullptr;
    std::string trace_path_;
    std::FILE* record_ = nullptr;
    std::string record_path_;
    unsigned long long record_frame_ = 0;
    std::vector<std::uint8_t> record_bytes_;
    std::string first_error_;
};
