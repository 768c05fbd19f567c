// A lap kept to race again: a ghost file is the trace of one lap, text, a
// line a frame, FRAME X Y SPEED HEADING TURN_RATE (doubles as %.17g, as
// --trace writes them) with FRAME counting the lap's frames from 1, after
// comment lines starting with '#'. Readable, and shared between players as
// it is. A bad file is an error naming the file and line. A comment line
// `# track DIGEST` (16 hex digits, best_laps.h) names the track the lap was
// driven on; a file without one is as good, its track unknown.
#pragma once
#include <string>
#include <vector>

#include "extras/trace_file.h"

// At most this many frames: a lap of more than 15 hours is no lap to race.
constexpr std::size_t ghost_frame_limit = 1000000;

// Parses text read from the file called name into the lap's frames; track,
// when given, gets the digest of its `# track` line ("" for none).
bool parse_ghost(const std::string& text, const std::string& name, std::vector<TracePoint>& lap, std::string& error,
                 std::string* track = nullptr);
bool read_ghost(const std::string& path, std::vector<TracePoint>& lap, std::string& error,
                std::string* track = nullptr);

// The digest a `# track DIGEST` comment line names, or "" when the line is not one.
std::string ghost_track_line(const std::string& line);

// The file's text: the comment lines given (each without its '#'), then the frames.
std::string ghost_text(const std::vector<std::string>& comments, const std::vector<TracePoint>& lap);

// Writes text at path, in directories made for it, whole or not at all.
bool write_ghost(const std::string& path, const std::string& text, std::string& error);
