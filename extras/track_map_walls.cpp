/*
 * Reads a track file into a list of walls in one forward pass: the texture count, that many
 * texture lines, the wall count, then a line for each wall. One TrackReader carries the line
 * buffer and the line number through all the steps, so their order must follow the file's. A file
 * that cannot be opened gives the default result, with opened false.
 */
#include "extras/track_map_walls.h"

#include <cstdio>
#include <cstdlib>

#include "assets/open_file.h"
#include "assets/track_reader.h"

MapWalls read_map_walls(const char* filename) {
    MapWalls out;
    struct stat st;
    std::FILE* fp = open_for_reading(filename, "r", &st);
    if (!fp) return out;
    out.opened = true;
    TrackReader in{fp, filename};
    TrackRefusal why;
    // A refusal where the file has ended: what follows is the buffer again.
    auto past_the_end = [&in](bool refused) { return refused && in.missing; };

    in.read_line();
    long textures_read = std::strtol(in.line, nullptr, 10);
    std::int16_t textures = track_int16(textures_read);
    out.textures = textures > 0 ? textures : 0;
    for (int i = 0; i < textures; ++i) {
        TextureLine line;
        // A refused texture line inside the file still counts as one of the T, so the wall count
        // is looked for after all of them.
        if (past_the_end(read_texture_line(in, line, why))) {
            std::fclose(fp);
            return out;
        }
    }

    in.read_line();
    std::int16_t walls = track_int16(std::strtol(in.line, nullptr, 10));
    for (int i = 0; i < walls; ++i) {
        in.read_line();
        double end[4];
        bool finite = true;
        for (double& e : end) {
            char word[track_line_size];
            nextword(in.line, word);
            e = std::strtod(word, nullptr);
            if (wall_end_refused(word, e, why)) {
                finite = false;
                break;   // as the loader, which reads no more of the line
            }
        }
        if (!finite) {
            // The bad wall still uses up one of the count: of 3 walls with a bad second one, the
            // first and third are kept.
            if (in.missing) break;
            continue;
        }
        long t_read = track_next_long(in.line);
        if (past_the_end(texture_number_refused(t_read, textures, why))) break;
        out.walls.push_back({end[0], end[1], end[2], end[3], track_int16(t_read), in.line_number});
    }
    std::fclose(fp);
    return out;
}
