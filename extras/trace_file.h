// Reading a trace as --trace writes it, a line a frame:
//   FRAME X Y SPEED HEADING TURN_RATE
// FRAME a whole number from 1, the others finite reals. Blank lines are
// passed over; anything else is an error naming the file and line.
#pragma once
#include <string>
#include <vector>

struct TracePoint {
    double x, y, speed;
};

// Parses text read from the file called name.
bool parse_trace(const std::string& text, const std::string& name, std::vector<TracePoint>& points,
                 std::string& error);
bool read_trace(const std::string& path, std::vector<TracePoint>& points, std::string& error);
