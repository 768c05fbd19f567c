// Reading a trace as --trace writes it, a line a frame:
//   FRAME X Y SPEED HEADING TURN_RATE
// FRAME a whole number from 1, the others finite reals. Blank lines and
// lines starting with '#' are passed over; anything else is an error naming
// the file and line.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct TracePoint {
    double x, y, speed;
    double heading, turn_rate;
    unsigned long long frame;
    long line;   // where it is in the file, for a reader with rules of its own
};

// The most read_trace reads: about two million frames (36 hours of play) of
// --trace's lines, far beyond a drive to draw; a device without end
// (/dev/zero) or a runaway file is refused, not read until memory runs out.
constexpr std::size_t trace_size_limit = std::size_t{256} << 20;

// Parses text read from the file called name.
bool parse_trace(const std::string& text, const std::string& name, std::vector<TracePoint>& points, std::string& error);
bool read_trace(const std::string& path, std::vector<TracePoint>& points, std::string& error);

// The whole of a file of at most limit bytes; false with "PATH: cannot be
// opened as WHAT", "PATH: cannot be read" or "PATH: more than LIMIT bytes".
bool read_text_file(const std::string& path, const char* what, std::size_t limit, std::string& text,
                    std::string& error);
