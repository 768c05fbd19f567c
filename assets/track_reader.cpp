#include "assets/track_reader.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/printable_name.h"
#include "display/video.h"

void TrackReader::read_line() {
    long before = std::ftell(fp);
    continued = !at_line_start;
    if (std::fgets(line, sizeof line, fp)) {
        if (at_line_start) ++line_number;
        // The bytes read, not strlen: a NUL in the line must not hide
        // its line feed, or every later line would be counted one short.
        long after = std::ftell(fp);
        std::size_t n = before >= 0 && after > before ? static_cast<std::size_t>(after - before)
                                                      : std::strlen(line);
        at_line_start = n > 0 && line[n - 1] == '\n';
        missing = false;
        cut = false;
        if (!at_line_start) {
            int next = std::fgetc(fp);   // a piece that ends the file is not cut
            if (next != EOF) std::ungetc(next, fp);
            cut = next != EOF;
        }
    } else {
        // End of the file: the buffer keeps what it held.
        ++line_number;
        at_line_start = true;
        missing = true;
        cut = false;
    }
}

std::int16_t track_int16(long v) {
    if (v > INT16_MAX) return INT16_MAX;
    if (v < INT16_MIN) return INT16_MIN;
    return static_cast<std::int16_t>(v);
}

long track_next_long(char* line) {
    char word[track_line_size];
    nextword(line, word);
    return std::strtol(word, nullptr, 10);
}

namespace {

// The messages quote the value as read; the count as read, too: one beyond
// 32,767 must not pass as its saturated 16 bits. A number of more digits than
// a long holds reads as the long's end, which the file never said.
std::string as_read(long v) {
    if (v == LONG_MAX) return "more than 32,767";
    if (v == LONG_MIN) return "less than -32,768";
    return std::to_string(v);
}

}  // namespace

bool texture_count_refused(long read, TrackRefusal& r) {
    if (read <= track_limits().textures) return false;
    std::snprintf(r.why, sizeof r.why, "%s textures, at most %d fit", as_read(read).c_str(),
                  track_limits().textures);
    return true;
}

bool wall_count_refused(long read, TrackRefusal& r) {
    if (read <= track_limits().walls) return false;
    std::snprintf(r.why, sizeof r.why, "%s walls, at most %d fit", as_read(read).c_str(), track_limits().walls);
    return true;
}

bool rectangle_refused(const long given[4], std::int16_t& xa, std::int16_t& ya, std::int16_t& xb,
                       std::int16_t& yb, TrackRefusal& r) {
    xa = track_int16(given[0]);
    ya = track_int16(given[1]);
    xb = track_int16(given[2]);
    yb = track_int16(given[3]);
    if (xa > xb) { std::int16_t t = xa; xa = xb; xb = t; }
    if (ya > yb) { std::int16_t t = ya; ya = yb; yb = t; }
    // Only a rectangle inside the frame can be cut out of it.
    if (xa >= 0 && ya >= 0 && xb < screen_width && yb < screen_height) return false;
    std::snprintf(r.why, sizeof r.why, "rectangle %ld %ld %ld %ld is not inside 320x200", given[0], given[1],
                  given[2], given[3]);
    return true;
}

bool wall_end_refused(const char* word, double value, TrackRefusal& r) {
    // inf and nan convert too; no wall can stand on them.
    if (std::isfinite(value)) return false;
    std::snprintf(r.why, sizeof r.why, "wall end %s is not a finite number", printable_name(word).c_str());
    return true;
}

bool texture_number_refused(long read, int textures, TrackRefusal& r) {
    std::int16_t t = track_int16(read);
    if (t >= 1 && t <= textures) return false;
    std::snprintf(r.why, sizeof r.why, "texture number %s is not between 1 and %d", as_read(read).c_str(), textures);
    return true;
}

bool ended_early(const TrackReader& in, const char* record, int i, int count, TrackRefusal& r) {
    if (!in.missing) return false;
    std::snprintf(r.why, sizeof r.why, "the file ends before %s %d of %d", record, i + 1, count);
    return true;
}

bool read_texture_line(TrackReader& in, TextureLine& out, TrackRefusal& why) {
    in.read_line();
    nextword(in.line, out.name);
    long given[4];
    for (long& g : given) g = track_next_long(in.line);
    return rectangle_refused(given, out.xa, out.ya, out.xb, out.yb, why);
}
