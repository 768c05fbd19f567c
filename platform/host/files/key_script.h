// Key scripts (and the demos --record writes): text, one line per frame's
// bytes, "FRAME ITEM [ITEM ...]"; blank lines and lines starting with '#'
// are ignored. An ITEM is a keyboard byte as two hex digits or a named key
// with a sign (+esc -esc +up -up +down -down +left -left +right -right).
// FRAME counts from 1 to max_frame_number and never decreases through the
// file. A UTF-8 byte-order mark before the first line is skipped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The largest frame a key script or --frames can name (55,000 years at 18.2
// frames a second); the same bound for both.
constexpr unsigned long long max_frame_number = 1000000000000ULL;

// A key script is text of lines a person could read: longer lines and
// larger files are refused, not read until memory runs out.
constexpr std::size_t key_script_max_line = 4096;
constexpr std::size_t key_script_max_size = 64u << 20;

struct KeyEvent {
    unsigned long long frame;   // delivered before this frame reads the keys
    std::uint8_t byte;
};

// Reads a script; on a malformed line returns false with a message that
// names the file and the line. Devices and pipes are read as files are, to
// the same bounds.
bool read_key_script(const std::string& path, std::vector<KeyEvent>& events, std::string& error);

// Parses script text (path is used in messages only).
bool parse_key_script(const std::string& text, const std::string& path, std::vector<KeyEvent>& events,
                      std::string& error);

// The line a demo records for the bytes of one frame, without a line end.
std::string key_script_line(unsigned long long frame, const std::vector<std::uint8_t>& bytes);
