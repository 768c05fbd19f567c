#include "assets/track.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/far_heap.h"
#include "assets/open_file.h"
#include "assets/pcx.h"
#include "display/video.h"
#include "platform/pc/pc.h"

std::int16_t num_textures, num_walls;

namespace {

TrackLimits limits{track_texture_limit, track_wall_limit};

bool is_separator(char c) { return c == ' ' || c == '\n'; }

// The track file and its line buffer. The buffer starts empty, so an empty
// file reads as a count of 0. line_number counts the file's own lines: the
// pieces of a long line share its number, a missing line gets the next one.
struct Reader {
    std::FILE* fp;
    const char* name;
    char line[track_line_size] = "";
    long line_number = 0;
    bool at_line_start = true;
    bool past_end = false;   // a read found the end of the file

    void read_line() {
        long before = std::ftell(fp);
        if (std::fgets(line, sizeof line, fp)) {
            if (at_line_start) ++line_number;
            // The bytes read, not strlen: a NUL in the line must not hide
            // its line feed, or every later line would be counted one short.
            long after = std::ftell(fp);
            std::size_t n = before >= 0 && after > before ? static_cast<std::size_t>(after - before)
                                                          : std::strlen(line);
            at_line_start = n > 0 && line[n - 1] == '\n';
        } else {
            // End of the file: the buffer keeps what it held.
            ++line_number;
            at_line_start = true;
            past_end = true;
        }
    }
};

// Integers are read as strtol reads them and held in 16 bits: out of range
// saturates rather than wraps, so a count of 65539 is not taken for 3. The
// messages quote the value as read.
std::int16_t to_int16(long v) {
    if (v > INT16_MAX) return INT16_MAX;
    if (v < INT16_MIN) return INT16_MIN;
    return static_cast<std::int16_t>(v);
}

// count records from the far heap, all bytes 0; null for none. False after
// the message when the heap has no room for them.
template <class Record>
bool take_records(long count, Record** records) {
    *records = nullptr;
    if (count <= 0) return true;
    std::size_t size = sizeof(Record) * static_cast<std::size_t>(count);
    *records = static_cast<Record*>(farmalloc(size));
    if (!*records) {
        pc_printf("Out of memory! Only %lu bytes left\n", farcoreleft());
        return false;
    }
    std::memset(static_cast<void*>(*records), 0, size);
    return true;
}

long next_long(char* line) {
    char word[track_line_size];
    nextword(line, word);
    return std::strtol(word, nullptr, 10);
}

// A record refused on a line the file does not have: that the file ended
// early says more than what the words left in the buffer made of it.
bool ended_early(const Reader& in, const char* record, int i, int count) {
    if (!in.past_end) return false;
    pc_printf("%s:%ld: the file ends before %s %d of %d\n", in.name, in.line_number, record, i + 1,
              count);
    return true;
}

}  // namespace

void set_track_limits(TrackLimits given) { limits = given; }
TrackLimits track_limits() { return limits; }

void nextword(char* line, char* word) {
    std::size_t skip = 0;
    while (is_separator(line[skip])) ++skip;
    std::memmove(line, line + skip, std::strlen(line + skip) + 1);
    std::size_t n = 0;
    while (line[n] != '\0' && !is_separator(line[n])) {
        word[n] = line[n];
        ++n;
    }
    word[n] = '\0';
    std::memmove(line, line + n, std::strlen(line + n) + 1);
}

std::int16_t load_level(Texture** texture_array, Wall** wall_array, const char* filename) {
    *texture_array = nullptr;
    *wall_array = nullptr;
    struct stat st;
    std::FILE* fp = open_for_reading(filename, "r", &st);
    if (!fp) {
        pc_printf("Couldn't open %s", filename);
        return 0;
    }
    Reader in{fp, filename};
    auto fail = [&in]() -> std::int16_t {
        std::fclose(in.fp);
        return 0;
    };

    pc_gotoxy(1, 1);
    pc_printf("Loading textures ");

    in.read_line();
    long textures_read = std::strtol(in.line, nullptr, 10);
    num_textures = to_int16(textures_read);
    // The count as read: one beyond 32,767 must not pass as its saturated 16 bits.
    if (textures_read > limits.textures) {
        pc_printf("%s:%ld: %ld textures, at most %d fit\n", filename, in.line_number, textures_read,
                  limits.textures);
        return fail();
    }
    if (!take_records(num_textures, texture_array)) return fail();
    Texture* textures = *texture_array;
    for (int i = 0; i < num_textures; ++i) {
        in.read_line();
        char name[track_line_size];
        nextword(in.line, name);
        long given[4];
        for (long& g : given) g = next_long(in.line);
        std::int16_t xa = to_int16(given[0]), ya = to_int16(given[1]);
        std::int16_t xb = to_int16(given[2]), yb = to_int16(given[3]);
        if (xa > xb) { std::int16_t t = xa; xa = xb; xb = t; }
        if (ya > yb) { std::int16_t t = ya; ya = yb; yb = t; }
        // Only a rectangle inside the frame can be cut out of it.
        if (xa < 0 || ya < 0 || xb >= screen_width || yb >= screen_height) {
            if (!ended_early(in, "texture", i, num_textures))
                pc_printf("%s:%ld: rectangle %ld %ld %ld %ld is not inside 320x200\n", filename,
                          in.line_number, given[0], given[1], given[2], given[3]);
            return fail();
        }

        PCX_LoadandShow(name, 2);

        Texture& tex = textures[i];
        tex.width = static_cast<std::int16_t>(xb - xa + 1);
        tex.height = static_cast<std::int16_t>(yb - ya + 1);
        unsigned long size = static_cast<unsigned long>(tex.width) * static_cast<unsigned long>(tex.height);
        tex.pixels = static_cast<std::uint8_t*>(farmalloc(size));
        if (!tex.pixels) {
            pc_printf("Out of memory! Only %lu bytes left\n", farcoreleft());
            return fail();
        }
        for (int r = 0; r < tex.height; ++r)
            for (int c = 0; c < tex.width; ++c)
                tex.pixels[r * tex.width + c] = double_buffer[(ya + r) * screen_width + xa + c];
        pc_printf(".");
    }

    in.read_line();
    long walls_read = std::strtol(in.line, nullptr, 10);
    num_walls = to_int16(walls_read);
    if (walls_read > limits.walls) {
        pc_printf("%s:%ld: %ld walls, at most %d fit\n", filename, in.line_number, walls_read, limits.walls);
        return fail();
    }
    if (!take_records(num_walls, wall_array)) return fail();
    Wall* walls = *wall_array;
    for (int i = 0; i < num_walls; ++i) {
        in.read_line();
        double end[4];
        for (double& e : end) {
            char word[track_line_size];
            nextword(in.line, word);
            e = std::strtod(word, nullptr);
            // inf and nan convert too; no wall can stand on them.
            if (!std::isfinite(e)) {
                if (!ended_early(in, "wall", i, num_walls))
                    pc_printf("%s:%ld: wall end %s is not a finite number\n", filename, in.line_number, word);
                return fail();
            }
        }
        long t_read = next_long(in.line);
        std::int16_t t = to_int16(t_read);
        if (t < 1 || t > num_textures) {
            if (!ended_early(in, "wall", i, num_walls))
                pc_printf("%s:%ld: texture number %ld is not between 1 and %d\n", filename,
                          in.line_number, t_read, num_textures);
            return fail();
        }
        Wall& w = walls[i];
        w.x1 = end[0];
        w.y1 = end[1];
        w.x2 = end[2];
        w.y2 = end[3];
        w.tex = &textures[t - 1];
        double dx = w.x2 - w.x1;
        double dy = w.y2 - w.y1;
        if (dx != 0.0) {
            w.slope = dy / dx;
            w.intercept = w.y1 - w.slope * w.x1;
        }
    }

    std::fclose(fp);
    return 1;
}

void free_level(Texture** textures, Wall** walls) {
    if (*textures)
        for (int i = 0; i < num_textures; ++i) farfree((*textures)[i].pixels);
    farfree(*textures);
    farfree(*walls);
    *textures = nullptr;
    *walls = nullptr;
}
