#include "extras/track_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <tuple>

#include "assets/open_file.h"
#include "assets/track_reader.h"
#include "extras/picture_check.h"
#include "platform/host/files/printable.h"
#include "platform/pc/host.h"

namespace {

constexpr double start_x = 0.0, start_y = 1.0;
constexpr double camera_behind = 3.0;   // the camera rides this far behind the hoverpad
constexpr double near_enough = 1000.0;  // a wall further than this from the start is out of sight

struct WallRead {
    double x1, y1, x2, y2;
    long line;
};

double distance_to_start(const WallRead& w) {
    double dx = w.x2 - w.x1, dy = w.y2 - w.y1, px = start_x - w.x1, py = start_y - w.y1;
    double len2 = dx * dx + dy * dy, t = len2 > 0 ? (px * dx + py * dy) / len2 : 0.0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    double ex = px - t * dx, ey = py - t * dy;
    return std::sqrt(ex * ex + ey * ey);   // not hypot, whose last bit may differ between machines
}

std::string quoted(const char* word) { return std::string("'") + word + "'"; }

class Check {
public:
    // Each finding with the line it belongs to: a picture's, the line naming it.
    std::vector<std::pair<long, TrackFinding>> found;

    void run() {
        struct stat st;
        std::FILE* fp = open_for_reading("track", "r", &st);
        if (!fp) {
            add(0, true, "cannot be opened; the game ends at once with \"Couldn't open track\"");
            return;
        }
        if (st.st_size == 0) {
            std::fclose(fp);
            add(1, false, "the file is empty; the game plays it as a world with no walls");
            return;
        }
        TrackReader in{fp, "track"};
        in_ = &in;
        walk();
        std::fclose(fp);
        in_ = nullptr;
        if (!stopped_) geometry();
    }

private:
    TrackReader* in_ = nullptr;
    bool ended_warned_ = false, stopped_ = false;
    long wall_count_line_ = 0;
    std::vector<long> texture_lines_;
    std::vector<bool> texture_used_;
    std::set<std::string> pictures_seen_;
    std::vector<WallRead> walls_;

    void add(long line, bool error, const std::string& text, const std::string& file = "track") {
        found.push_back({file == "track" || !in_ ? line : in_->line_number, {file, line, error, text}});
        // Past the end of the file the game stops at its first refusal, and so
        // does the check: what follows it is not in the file.
        if (error && in_ && in_->missing) stopped_ = true;
    }

    // A refusal in the loader's words, which say so when the file has ended.
    void refused(const char* record, int i, int count, TrackRefusal& why) {
        ended_early(*in_, record, i, count, why);
        add(in_->line_number, true, why.why);
    }

    void read_line() {
        in_->read_line();
        TrackReader& in = *in_;
        if (in.missing && !ended_warned_) {
            ended_warned_ = true;
            add(in.line_number, false,
                "the file ends before this line; the game reads it, and any after it, from what "
                "its line buffer still holds");
        }
        if (in.cut && !in.continued)
            add(in.line_number, false,
                "the line is longer than 99 characters with its line feed; the game reads the "
                "rest of it as the next line");
    }

    // A count line, read whole by strtol as the loader does.
    long count(const char* what) {
        read_line();
        char* end = nullptr;
        long v = std::strtol(in_->line, &end, 10);
        char rest[track_line_size], word[track_line_size];
        std::strcpy(rest, end);
        nextword(rest, word);
        if (end == in_->line)
            add(in_->line_number, false, std::string("no number of ") + what + " here; the game reads 0");
        else if (word[0])
            add(in_->line_number, false, quoted(word) + " after the number of " + what + " is not read");
        return v;
    }

    // The next word of a line, as the loader takes it, with a note when it is
    // missing or not wholly a number.
    std::string word(const char* what, bool integer, bool& noted) {
        char w[track_line_size];
        nextword(in_->line, w);
        char* end = nullptr;
        if (integer) std::strtol(w, &end, 10); else std::strtod(w, &end);
        // A line the file does not have was warned of as such.
        noted = noted || in_->missing;
        if (!noted && !w[0]) {
            add(in_->line_number, false, std::string("the line has no ") + what + "; the game reads 0");
            noted = true;
        } else if (!noted && *end) {
            add(in_->line_number, false, quoted(w) + " is not a number; the game reads it as far as it goes");
            noted = true;
        }
        return w;
    }

    void nothing_more() {
        char rest[track_line_size], w[track_line_size];
        std::strcpy(rest, in_->line);
        nextword(rest, w);
        if (w[0] && !in_->missing)
            add(in_->line_number, false, "words after the fifth, from " + quoted(w) + ", are not read");
    }

    void walk() {
        TrackRefusal why;
        long textures_read = count("textures");
        if (texture_count_refused(textures_read, why)) add(in_->line_number, true, why.why);
        int textures = track_int16(textures_read);
        texture_used_.assign(textures > 0 ? textures : 0, false);
        for (int i = 0; i < textures && !stopped_; ++i) {
            read_line();
            texture_lines_.push_back(in_->line_number);
            char name[track_line_size];
            nextword(in_->line, name);
            if (!name[0] && !in_->missing) add(in_->line_number, false, "the line names no picture");
            long given[4];
            bool noted = false;
            for (long& g : given) g = std::strtol(word("corner", true, noted).c_str(), nullptr, 10);
            nothing_more();
            std::int16_t xa, ya, xb, yb;
            if (rectangle_refused(given, xa, ya, xb, yb, why)) refused("texture", i, textures, why);
            if (name[0] && pictures_seen_.insert(name).second)
                for (const std::string& f : picture_findings(name)) add(0, false, f, name);
        }
        if (stopped_) return;

        long walls_read = count("walls");
        wall_count_line_ = in_->line_number;
        if (wall_count_refused(walls_read, why)) add(in_->line_number, true, why.why);
        int walls = track_int16(walls_read);
        if (walls <= 0) add(in_->line_number, false, "the track has no walls; the game plays an empty world");
        for (int i = 0; i < walls && !stopped_; ++i) {
            read_line();
            double end[4];
            bool noted = false, finite = true;
            for (double& e : end) {
                std::string w = word("wall end", false, noted);
                e = std::strtod(w.c_str(), nullptr);
                if (wall_end_refused(w.c_str(), e, why)) refused("wall", i, walls, why), finite = false;
            }
            long t = std::strtol(word("texture number", true, noted).c_str(), nullptr, 10);
            nothing_more();
            if (texture_number_refused(t, textures, why)) refused("wall", i, walls, why);
            else texture_used_[track_int16(t) - 1] = true;
            if (finite) walls_.push_back({end[0], end[1], end[2], end[3], in_->line_number});
        }
        if (stopped_ || in_->missing) return;
        // The loader stops reading here; anything more is not part of the track.
        in_->read_line();
        char w[track_line_size];
        nextword(in_->line, w);
        if (!in_->missing && w[0])
            add(in_->line_number, false,
                in_->continued ? "the rest of the line comes after the last wall and is not read"
                               : "the lines from here on come after the last wall and are not read");
    }

    void geometry() {
        std::vector<std::tuple<double, double, double, double, long>> ends;
        double nearest = INFINITY;
        for (const WallRead& w : walls_) {
            if (w.x1 == w.x2 && w.y1 == w.y2)
                add(w.line, false, "the wall has no length; its two ends are the same point");
            // The same wall either way round.
            bool flip = std::tie(w.x2, w.y2) < std::tie(w.x1, w.y1);
            ends.emplace_back(flip ? w.x2 : w.x1, flip ? w.y2 : w.y1, flip ? w.x1 : w.x2, flip ? w.y1 : w.y2, w.line);
            double d = distance_to_start(w);
            nearest = std::min(nearest, d);
            if (d < camera_behind) {
                char text[200];
                std::snprintf(text, sizeof text,
                              "the wall passes %.2f units from the start (0, 1), nearer than the camera 3 "
                              "units behind it: it can fill the first view",
                              d);
                add(w.line, false, text);
            }
        }
        std::sort(ends.begin(), ends.end());
        for (std::size_t i = 1; i < ends.size(); ++i)
            if (std::get<0>(ends[i]) == std::get<0>(ends[i - 1]) && std::get<1>(ends[i]) == std::get<1>(ends[i - 1]) &&
                std::get<2>(ends[i]) == std::get<2>(ends[i - 1]) && std::get<3>(ends[i]) == std::get<3>(ends[i - 1]))
                add(std::get<4>(ends[i]), false,
                    "the same wall as on line " + std::to_string(std::get<4>(ends[i - 1])));
        if (!walls_.empty() && nearest > near_enough)
            add(wall_count_line_, false, "no wall within 1,000 units of the start (0, 1); the game shows none");
        for (std::size_t i = 0; i < texture_lines_.size() && i < texture_used_.size(); ++i)
            if (!texture_used_[i])
                add(texture_lines_[i], false, "texture " + std::to_string(i + 1) + " is used by no wall");
    }
};

std::string counted(int n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

}  // namespace

std::vector<TrackFinding> track_findings() {
    Check check;
    check.run();
    std::stable_sort(check.found.begin(), check.found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TrackFinding> found;
    for (auto& f : check.found) found.push_back(f.second);
    return found;
}

int check_track(const std::string& shown_dir) {
    std::string prefix = shown_dir.empty() || shown_dir == "." ? "" : shown_dir;
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    int errors = 0, warnings = 0;
    for (const TrackFinding& f : track_findings()) {
        // A picture's name and the words quoted from the file may hold any byte.
        std::string where = prefix + printable(f.file, f.file.size()) +
                            (f.line > 0 ? ":" + std::to_string(f.line) : "");
        std::printf("%s: %s: %s\n", where.c_str(), f.error ? "error" : "warning",
                    printable(f.text, f.text.size()).c_str());
        (f.error ? errors : warnings)++;
    }
    // Not a finding: the game plays such a track with the default sheet.
    std::string sheet = machine_supplied_file("hoverpad.pcx");
    struct stat st;
    if (!sheet.empty() && stat("hoverpad.pcx", &st) != 0)
        std::printf("%shoverpad.pcx: note: there is none beside the track; the game uses the default sprite "
                    "sheet, %s\n",
                    prefix.c_str(), sheet.c_str());
    std::printf("%strack: %s, %s\n", prefix.c_str(), counted(errors, "error").c_str(),
                counted(warnings, "warning").c_str());
    return errors ? 1 : 0;
}
