/*
 * Reads a track file into an EditorTrack and writes one back as text. Reading takes the same steps
 * as the game's loader and puts each value to the refusal tests of track_reader; writing checks
 * the limits, the line lengths and the numbers, so that the text reads back as the same track.
 * Both keep to one layout: the number of textures, a line for each, the number of walls, a line
 * for each. The functions at the end, which turn an index into a line and back, rest on that
 * layout.
 */
#include "extras/editor_track.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "assets/open_file.h"
#include "assets/track.h"
#include "assets/track_reader.h"

bool read_editor_track(const std::string& path, const std::string& shown, EditorTrack& track, std::string& error,
                       std::vector<std::string>* refusals) {
    // Emptied first, so a file that cannot be opened leaves no walls of an earlier track behind.
    track = EditorTrack{};
    struct stat st;
    std::FILE* fp = open_for_reading(path.c_str(), "r", &st);
    if (!fp) {
        error = shown + ": cannot be opened";
        if (refusals) refusals->push_back(error);
        return false;
    }
    TrackReader in{fp, shown.c_str()};
    TrackRefusal why;
    bool whole = true;
    // A refusal; true when the reading stops at it (the first, unless the
    // refusals are gathered; a record past the file's end).
    auto refused = [&](bool past_end) {
        // The number is that of the line last read, so a refusal must be reported before the next
        // read_line.
        error = shown + ":" + std::to_string(in.line_number) + ": " + why.why;
        whole = false;
        if (refusals) refusals->push_back(error);
        // With no list to gather in, the first refusal ends the reading. With one, only a record
        // past the end of the file does.
        return !refusals || past_end;
    };
    auto finish = [&]() {
        std::fclose(fp);
        return whole;
    };
    // As load_level reads: the counts by strtol in 16 bits, the corners as
    // given, the ends by strtod, the texture number by strtol.
    in.read_line();
    long textures_read = std::strtol(in.line, nullptr, 10);
    int textures = track_int16(textures_read);
    // The test gets the count as read, before it was cut to 16 bits, where a large number could
    // pass for a small one.
    if (texture_count_refused(textures_read, why)) {
        if (refused(false)) return finish();
        // The count is of no use, so lines are tried up to the limit.
        textures = track_limits().textures;
    }
    for (int i = 0; i < textures; ++i) {
        in.read_line();
        char name[track_line_size];
        nextword(in.line, name);
        EditorTexture t{name, {}};
        for (long& g : t.corner) g = track_next_long(in.line);
        std::int16_t xa, ya, xb, yb;
        if (rectangle_refused(t.corner, xa, ya, xb, yb, why)) {
            if (refused(ended_early(in, "texture", i, textures, why))) return finish();
            // Kept, cut to the picture's edges, so the walls' numbers still name their textures.
            for (int k = 0; k < 4; ++k) t.corner[k] = std::max(0L, std::min(t.corner[k], k % 2 ? 199L : 319L));
        }
        track.textures.push_back(t);
    }
    in.read_line();
    long walls_read = std::strtol(in.line, nullptr, 10);
    int walls = track_int16(walls_read);
    if (wall_count_refused(walls_read, why)) {
        if (refused(false)) return finish();
        walls = track_limits().walls;
    }
    for (int i = 0; i < walls; ++i) {
        in.read_line();
        double end[4];
        // Holds a wall to one refusal, however many of its numbers are wrong.
        bool bad = false;
        for (double& e : end) {
            char word[track_line_size];
            nextword(in.line, word);
            e = std::strtod(word, nullptr);
            if (!bad && wall_end_refused(word, e, why)) {
                if (refused(ended_early(in, "wall", i, walls, why))) return finish();
                bad = true;
            }
        }
        long t_read = track_next_long(in.line);
        if (!bad && texture_number_refused(t_read, textures, why)) {
            if (refused(ended_early(in, "wall", i, walls, why))) return finish();
            bad = true;
        }
        // A refused wall is left out, so the walls after it have a lower index than their place in
        // the file.
        if (!bad) track.walls.push_back({end[0], end[1], end[2], end[3], track_int16(t_read)});
    }
    return finish();
}

std::string shortest_number(double v) {
    char text[40];
    // Whole numbers are written plainly: 100 gives "100", where one digit of %g would give
    // "1e+02". Below 1e15 a double holds every whole number exactly.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", v);
        return text;
    }
    // Tries one digit more each time until the text reads back as v: 0.125 fails as "0.1" and
    // "0.12" and is written with three digits.
    for (int precision = 1; precision < 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, v);
        if (std::strtod(text, nullptr) == v) return text;
    }
    // Seventeen digits are enough for any finite double.
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

bool editor_track_text(const EditorTrack& track, std::string& text, std::string& error) {
    const TrackLimits limits = track_limits();
    const int textures = static_cast<int>(track.textures.size());
    if (textures > limits.textures) {
        error = std::to_string(textures) + " textures: the game takes at most " + std::to_string(limits.textures);
        return false;
    }
    if (static_cast<long>(track.walls.size()) > limits.walls) {
        error = std::to_string(track.walls.size()) + " walls: the game takes at most " + std::to_string(limits.walls);
        return false;
    }
    // What the loader reads of a line is its first track_line_size - 2
    // characters, the line feed after them.
    auto add_line = [&](const std::string& line, const std::string& what) {
        if (line.size() > static_cast<std::size_t>(track_line_size - 2)) {
            error = what + " needs " + std::to_string(line.size()) + " characters, and the game reads " +
                    std::to_string(track_line_size - 2) + " a line: give it shorter numbers";
            return false;
        }
        text += line;
        text += '\n';
        return true;
    };
    // After a false return further down, text holds only the lines made so far, so use it only
    // when the result is true.
    text.clear();
    add_line(std::to_string(textures), "");
    for (int i = 0; i < textures; ++i) {
        const EditorTexture& t = track.textures[i];
        std::string line = t.picture;
        for (long c : t.corner) line += " " + std::to_string(c);
        if (!add_line(line, "texture " + std::to_string(i + 1) + " (" + t.picture + ")")) return false;
    }
    add_line(std::to_string(track.walls.size()), "");
    for (std::size_t k = 0; k < track.walls.size(); ++k) {
        const EditorWall& w = track.walls[k];
        const std::string what = "wall " + std::to_string(k + 1);
        // shortest_number would write such a value as a word like "inf" or "nan".
        for (double e : {w.x1, w.y1, w.x2, w.y2})
            if (!std::isfinite(e)) {
                error = what + " has an end that is not a finite number";
                return false;
            }
        // Walls count textures from 1, the list from 0, so tex may equal the number of textures.
        if (w.tex < 1 || w.tex > textures) {
            error = what + " has texture " + std::to_string(w.tex) + ", and the track has " + std::to_string(textures) +
                    ": pick one of them";
            return false;
        }
        std::string line = shortest_number(w.x1) + " " + shortest_number(w.y1) + " " + shortest_number(w.x2) + " " +
                           shortest_number(w.y2) + " " + std::to_string(w.tex);
        if (!add_line(line, what)) return false;
    }
    return true;
}

long texture_line(const EditorTrack&, int i) { return 2 + i; }
long wall_line(const EditorTrack& track, int k) { return 3 + static_cast<long>(track.textures.size()) + k; }

int texture_on_line(const EditorTrack& track, long line) {
    long i = line - 2;
    return i >= 0 && i < static_cast<long>(track.textures.size()) ? static_cast<int>(i) : -1;
}

int wall_on_line(const EditorTrack& track, long line) {
    long k = line - wall_line(track, 0);
    return k >= 0 && k < static_cast<long>(track.walls.size()) ? static_cast<int>(k) : -1;
}
