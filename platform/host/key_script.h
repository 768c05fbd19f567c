// Key scripts (and the demos --record writes): text, one line per frame's
// bytes, "FRAME ITEM [ITEM ...]"; blank lines and lines starting with '#'
// are ignored. An ITEM is a keyboard byte as two hex digits or a named key
// with a sign (+esc -esc +up -up +down -down +left -left +right -right).
// FRAME counts from 1 and never decreases through the file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct KeyEvent {
    unsigned long long frame;   // delivered before this frame reads the keys
    std::uint8_t byte;
};

// Reads a script; on a malformed line returns false with a message that
// names the file and the line.
bool read_key_script(const std::string& path, std::vector<KeyEvent>& events, std::string& error);

// Parses script text (path is used in messages only).
bool parse_key_script(const std::string& text, const std::string& path,
                      std::vector<KeyEvent>& events, std::string& error);

// The line a demo records for the bytes of one frame, without a line end.
std::string key_script_line(unsigned long long frame, const std::vector<std::uint8_t>& bytes);
