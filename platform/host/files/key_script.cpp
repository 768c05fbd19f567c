/*
 * Reads key scripts into a flat list of events, one per keyboard byte, and writes single lines in
 * the same format. read_key_script loads the file within the size bounds and hands the text to
 * parse_key_script, which checks each line and turns its items into bytes through item_bytes.
 * Errors go back as a message in error with a false result, and events may then already hold the
 * bytes of earlier lines.
 */
#include "platform/host/files/key_script.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/host/files/printable.h"

namespace {

struct NamedKey {
    const char* name;
    bool extended;   // grey cursor keys come after the E0 prefix
    std::uint8_t make;
};

// The make codes of the PC keyboard; the release of a key is the same byte with the top bit set.
const NamedKey named_keys[] = {
    {"esc", false, 0x01}, {"up", true, 0x48}, {"down", true, 0x50}, {"left", true, 0x4B}, {"right", true, 0x4D},
};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends the bytes of one item; false if it is not an item.
bool item_bytes(const std::string& item, std::vector<std::uint8_t>& out) {
    // Hex digits are tried first; a named item starts with a sign, which is no hex digit, so the
    // two forms cannot be confused.
    if (item.size() == 2 && hex_digit(item[0]) >= 0 && hex_digit(item[1]) >= 0) {
        out.push_back(static_cast<std::uint8_t>(hex_digit(item[0]) * 16 + hex_digit(item[1])));
        return true;
    }
    if (item.size() < 2 || (item[0] != '+' && item[0] != '-')) return false;
    for (const NamedKey& key : named_keys) {
        if (item.compare(1, std::string::npos, key.name) != 0) continue;
        if (key.extended) out.push_back(0xE0);
        // "+up" gives E0 48 and "-up" gives E0 C8; "-esc" gives 81 alone.
        out.push_back(item[0] == '+' ? key.make : static_cast<std::uint8_t>(key.make | 0x80));
        return true;
    }
    return false;
}

}   // namespace

bool parse_key_script(const std::string& text, const std::string& path, std::vector<KeyEvent>& events,
                      std::string& error) {
    // Editors may begin a UTF-8 file with a byte-order mark.
    std::istringstream lines(text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text);
    std::string line;
    unsigned long long previous = 1;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string first;
        // Reading a word skips leading blanks, so an indented '#' starts a comment too, and a line
        // of blanks has no word at all.
        if (!(words >> first) || first[0] == '#') continue;
        auto fail = [&](const std::string& why) {
            error = path + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        // Digits only, because strtoull would accept a minus sign and wrap the value round to a
        // huge number.
        if (first.find_first_not_of("0123456789") != std::string::npos)
            return fail("expected a frame number, found '" + printable(first) + "'");
        const std::string range = "frame numbers go from 1 to " + std::to_string(max_frame_number);
        std::size_t digits = first.find_first_not_of('0');
        // The largest frame number has 13 digits, so anything longer without its leading zeros is
        // out of range; refusing it here keeps strtoull from overflowing. "0000000000000005"
        // passes as 5, and all zeros go on to be refused as 0.
        if (digits != std::string::npos && first.size() - digits > 13) return fail(range + ", not " + first);
        unsigned long long frame = std::strtoull(first.c_str(), nullptr, 10);
        if (frame < 1 || frame > max_frame_number) return fail(range + ", not " + first);
        // An equal number is allowed: the bytes for one frame may be spread over several lines,
        // and they keep their order.
        if (frame < previous) return fail("frame " + first + " comes after frame " + std::to_string(previous));
        previous = frame;
        std::vector<std::uint8_t> bytes;
        std::string item;
        while (words >> item)
            if (!item_bytes(item, bytes))
                return fail("'" + printable(item) + "' is neither two hex digits nor a named key");
        if (bytes.empty()) return fail("frame " + first + " has no keys");
        // Reached only when the whole line is good, so a bad item never leaves half a line in
        // events.
        for (std::uint8_t b : bytes) events.push_back(KeyEvent{frame, b});
    }
    return true;
}

bool read_key_script(const std::string& path, std::vector<KeyEvent>& events, std::string& error) {
    std::error_code ec;
    // Opening a directory for reading can succeed and fail only at the read, so it is named here.
    // A path that cannot be looked up falls through to fopen, whose errno gives the reason.
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a directory";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // In pieces, bounded, so that /dev/zero or a runaway file is an error,
    // not all of memory.
    std::string text;
    char piece[65536];
    std::size_t n, line_length = 0, line = 1;
    while ((n = std::fread(piece, 1, sizeof piece, file)) > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            // The count carries over from one piece to the next, so a line split between two reads
            // is still measured whole.
            line_length = piece[i] == '\n' ? 0 : line_length + 1;
            if (piece[i] == '\n') ++line;
            if (line_length > key_script_max_line) {
                error = path + ":" + std::to_string(line) + ": the line is longer than " +
                        std::to_string(key_script_max_line) + " characters; is this a key script?";
                std::fclose(file);
                return false;
            }
        }
        // Tested before the append, so text never grows past the bound.
        if (text.size() + n > key_script_max_size) {
            error = path + ": larger than " + std::to_string(key_script_max_size >> 20) + " MiB; is this a key script?";
            std::fclose(file);
            return false;
        }
        text.append(piece, n);
    }
    // fread returns 0 at the end and on an error alike; ferror tells them apart and must be asked
    // before the stream is closed.
    bool bad = std::ferror(file) != 0;
    std::fclose(file);
    if (bad) {
        error = path + ": could not be read";
        return false;
    }
    return parse_key_script(text, path, events, error);
}

std::string key_script_line(unsigned long long frame, const std::vector<std::uint8_t>& bytes) {
    std::string line = std::to_string(frame);
    // A space, two digits and the terminating zero: frame 12 with E0 48 becomes "12 e0 48", which
    // parse_key_script reads back as the same bytes.
    char hex[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(hex, sizeof hex, " %02x", b);
        line += hex;
    }
    return line;
}
