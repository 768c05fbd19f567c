/*
 * Parses a track file into texture and wall arrays that the caller then owns. load_level makes one
 * pass: each count sizes its array through take_records, and textures come first because walls
 * point into their array. TrackReader and its helpers supply the lines, numbers and refusals; a
 * failure after opening closes the file but leaves partly filled arrays for free_level. That
 * function walks num_textures blocks, so one level must be freed before another is loaded.
 */
#include "assets/track.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/far_heap.h"
#include "assets/open_file.h"
#include "assets/pcx.h"
#include "assets/track_reader.h"
#include "common/printable_name.h"
#include "display/video.h"
#include "platform/pc/pc.h"

std::int16_t num_textures, num_walls;

namespace {

TrackLimits limits{track_texture_limit, track_wall_limit};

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
    // Zeroed pixels pointers let free_level run after a load that stopped halfway, since farfree
    // accepts null.
    std::memset(static_cast<void*>(*records), 0, size);
    return true;
}

}   // namespace

void set_track_limits(TrackLimits given) { limits = given; }
TrackLimits track_limits() { return limits; }

void nextword(char* line, char* word) {
    // The destructor of words moves the unread rest to the front of line on return.
    LineWords words(line);
    words.next(word);
}

std::int16_t load_level(Texture** texture_array, Wall** wall_array, const char* filename) {
    *texture_array = nullptr;
    *wall_array = nullptr;
    struct stat st;
    std::FILE* fp = open_for_reading(filename, "r", &st);
    if (!fp) {
        pc_printf("Couldn't open %s", printable_name(filename).c_str());
        return 0;
    }
    TrackReader in{fp, filename};
    auto fail = [&in]() -> std::int16_t {
        std::fclose(in.fp);
        return 0;
    };
    TrackRefusal why;
    auto refuse = [&]() -> std::int16_t {
        pc_printf("%s:%ld: %s\n", printable_name(filename).c_str(), in.line_number, why.why);
        return fail();
    };

    pc_gotoxy(1, 1);
    pc_printf("Loading textures ");

    in.read_line();
    long textures_read = std::strtol(in.line, nullptr, 10);
    num_textures = track_int16(textures_read);
    // Tests the long, not the saturated count. After a refusal num_textures may be nonzero while
    // the array is still null.
    if (texture_count_refused(textures_read, why)) return refuse();
    if (!take_records(num_textures, texture_array)) return fail();
    Texture* textures = *texture_array;
    for (int i = 0; i < num_textures; ++i) {
        TextureLine line;
        if (read_texture_line(in, line, why)) {
            // Replaces the text in why only when the line was missing; otherwise the rectangle's
            // message stands.
            ended_early(in, "texture", i, num_textures, why);
            return refuse();
        }
        const char* name = line.name;
        const std::int16_t xa = line.xa, ya = line.ya, xb = line.xb, yb = line.yb;

        PCX_LoadandShow(name, 2);

        Texture& tex = textures[i];
        // Both corners belong to the rectangle: xa 0 and xb 63 give a width of 64.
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
    num_walls = track_int16(walls_read);
    if (wall_count_refused(walls_read, why)) return refuse();
    if (!take_records(num_walls, wall_array)) return fail();
    Wall* walls = *wall_array;
    const bool dot = strtod_point_is_dot();
    for (int i = 0; i < num_walls; ++i) {
        in.read_line();
        // Scoped to one pass, so the line is put back in shape before the next read_line, which
        // may leave the buffer as it is.
        LineWords words(in.line);
        char word[track_line_size];
        double end[4];
        for (double& e : end) {
            words.next(word);
            e = track_strtod(word, dot);
            if (wall_end_refused(word, e, why)) {
                ended_early(in, "wall", i, num_walls, why);
                return refuse();
            }
        }
        words.next(word);
        long t_read = track_strtol(word);
        std::int16_t t = track_int16(t_read);
        // Passing this keeps t - 1 inside the array; with no textures every number is refused, so
        // the null array is never indexed.
        if (texture_number_refused(t_read, num_textures, why)) {
            ended_early(in, "wall", i, num_walls, why);
            return refuse();
        }
        Wall& w = walls[i];
        w.x1 = end[0];
        w.y1 = end[1];
        w.x2 = end[2];
        w.y2 = end[3];
        w.tex = &textures[t - 1];
        double dx = w.x2 - w.x1;
        double dy = w.y2 - w.y1;
        // A vertical wall has no slope, so both fields stay 0 from take_records. A wall from (1,
        // 3) to (3, 7) gets slope 2 and intercept 1.
        if (dx != 0.0) {
            w.slope = dy / dx;
            w.intercept = w.y1 - w.slope * w.x1;
        }
    }

    std::fclose(fp);
    return 1;
}

void free_level(Texture** textures, Wall** walls) {
    // The array can be null while num_textures is not 0, as after a refused count.
    if (*textures)
        for (int i = 0; i < num_textures; ++i) farfree((*textures)[i].pixels);
    farfree(*textures);
    farfree(*walls);
    *textures = nullptr;
    *walls = nullptr;
}
