#include "assets/track_reader.h"

#include <langinfo.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "common/printable_name.h"
#include "display/video.h"

void TrackReader::read_line() {
    continued = !at_line_start;
    // fgets itself, byte by byte, to know how many bytes it read: a NUL in
    // the line must not hide its line feed, or every later line would be
    // counted one short. (Asking ftell before and after costs two system
    // calls a line.) As fgets, it leaves the buffer as it was at the end of
    // the file, and on an error what it read, unended. The bytes go to a
    // buffer of the function's own first, which the stream's pointers
    // cannot alias, so they stay in registers.
    std::FILE* const f = fp;
    char got[sizeof line];
    std::size_t n = 0;
    int c = 0;
    while (n < sizeof line - 1 && (c = getc_unlocked(f)) != EOF) {
        got[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    std::memcpy(line, got, n);
    if (n > 0 && !std::ferror(fp)) {
        line[n] = '\0';
        if (at_line_start) ++line_number;
        at_line_start = line[n - 1] == '\n';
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
    return track_strtol(word);
}

LineWords::~LineWords() {
    if (at_ != line_) std::memmove(line_, at_, std::strlen(at_) + 1);
}

void LineWords::next(char* word) {
    while (*at_ == ' ' || *at_ == '\n') ++at_;
    const char* end = at_;
    while (*end != '\0' && *end != ' ' && *end != '\n') ++end;
    std::memcpy(word, at_, static_cast<std::size_t>(end - at_));
    word[end - at_] = '\0';
    at_ = end;
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Every power of ten up to 10^22 is a double exactly.
constexpr double power_of_ten[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}   // namespace

bool strtod_point_is_dot() {
    const char* point = nl_langinfo(RADIXCHAR);
    return point[0] == '.' && point[1] == '\0';
}

double track_strtod(const char* word, bool dot) {
    const char* p = word;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // "0x" starts a hex number, which is strtod's to read.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return std::strtod(word, nullptr);
    std::uint64_t w = 0;
    int digits = 0, significant = 0, exponent = 0;
    for (; is_digit(*p); ++p, ++digits) {
        if (significant == 0 && *p == '0') continue;
        if (++significant > 19) return std::strtod(word, nullptr);
        w = w * 10 + static_cast<unsigned>(*p - '0');
    }
    if (*p == '.') {
        if (!dot) return std::strtod(word, nullptr);
        for (++p; is_digit(*p); ++p, ++digits) {
            --exponent;
            if (significant == 0 && *p == '0') continue;
            if (++significant > 19) return std::strtod(word, nullptr);
            w = w * 10 + static_cast<unsigned>(*p - '0');
        }
    }
    // No digit: nothing converts, or it is inf or nan.
    if (digits == 0) return std::strtod(word, nullptr);
    // An exponent counts only with a digit after its sign.
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        bool below = *q == '-';
        if (*q == '-' || *q == '+') ++q;
        if (is_digit(*q)) {
            int e = 0;
            for (int n = 0; is_digit(*q); ++q, ++n) {
                if (n == 4) return std::strtod(word, nullptr);
                e = e * 10 + (*q - '0');
            }
            exponent += below ? -e : e;
        }
    }
    // The sign goes on before the rounding, which then rounds the value
    // itself, as strtod does in any rounding mode; 0 keeps its sign.
    double v = static_cast<double>(w);
    if (negative) v = -v;
    if (w == 0) return v;
    // One rounding needs doubles of no more precision than they hold.
    if (w > (std::uint64_t{1} << 53) || FLT_EVAL_METHOD != 0) return std::strtod(word, nullptr);
    if (exponent >= 0 && exponent <= 22) return v * power_of_ten[exponent];
    if (exponent < 0 && exponent >= -22) return v / power_of_ten[-exponent];
    return std::strtod(word, nullptr);
}

long track_strtol(const char* word) {
    const char* p = word;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // So many digits hold in a long (18 in 64 bits, 9 in 32); more may
    // not, and strtol saturates.
    long v = 0;
    int n = 0;
    for (; is_digit(*p); ++p, ++n) {
        if (n == std::numeric_limits<long>::digits10) return std::strtol(word, nullptr, 10);
        v = v * 10 + (*p - '0');
    }
    // No digit: strtol skips spaces first, and "-" alone reads as 0.
    if (n == 0) return std::strtol(word, nullptr, 10);
    return negative ? -v : v;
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

}   // namespace

bool texture_count_refused(long read, TrackRefusal& r) {
    if (read <= track_limits().textures) return false;
    std::snprintf(r.why, sizeof r.why, "%s textures, at most %d fit", as_read(read).c_str(), track_limits().textures);
    return true;
}

bool wall_count_refused(long read, TrackRefusal& r) {
    if (read <= track_limits().walls) return false;
    std::snprintf(r.why, sizeof r.why, "%s walls, at most %d fit", as_read(read).c_str(), track_limits().walls);
    return true;
}

bool rectangle_refused(const long given[4], std::int16_t& xa, std::int16_t& ya, std::int16_t& xb, std::int16_t& yb,
                       TrackRefusal& r) {
    xa = track_int16(given[0]);
    ya = track_int16(given[1]);
    xb = track_int16(given[2]);
    yb = track_int16(given[3]);
    if (xa > xb) {
        std::int16_t t = xa;
        xa = xb;
        xb = t;
    }
    if (ya > yb) {
        std::int16_t t = ya;
        ya = yb;
        yb = t;
    }
    // Only a rectangle inside the frame can be cut out of it.
    if (xa >= 0 && ya >= 0 && xb < screen_width && yb < screen_height) return false;
    std::snprintf(r.why, sizeof r.why, "rectangle %ld %ld %ld %ld is not inside 320x200", given[0], given[1], given[2],
                  given[3]);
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
