#include "extras/track_check.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "assets/open_file.h"
#include "assets/track_reader.h"
#include "extras/picture_check.h"
#include "extras/track_layout.h"
#include "extras/track_text.h"
#include "platform/host/files/printable.h"
#include "platform/pc/host.h"

namespace {

std::string read_whole(std::FILE* fp) {
    std::string bytes;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, fp)) > 0) bytes.append(chunk, n);
    std::rewind(fp);
    return bytes;
}

// A word whose only fault is the CR of a CR LF line end, which the
// file-wide finding tells once.
bool carriage_return_only(const char* end) { return end[0] == '\r' && end[1] == '\0'; }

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
            add(1, false, "the file is empty; the game plays it as a world with no walls");
        } else {
            std::string bytes = read_whole(fp);
            TrackReader in{fp, "track"};
            in_ = &in;
            walk();
            in_ = nullptr;
            about_the_text(bytes);
            // The layout of a track the game refuses, or misreads, is not the one meant.
            bool refused = false;
            for (const auto& f : found) refused = refused || f.second.error;
            if (!refused && !misread_) geometry();
        }
        std::fclose(fp);
        // The game loads the sprite sheet once the track has loaded.
        for (const std::string& f : picture_findings("hoverpad.pcx", PictureUse::sheet))
            found.push_back({LONG_MAX, {"hoverpad.pcx", 0, false, f}});
    }

private:
    TrackReader* in_ = nullptr;
    bool ended_warned_ = false, stopped_ = false, misread_ = false;
    long wall_count_line_ = 0;
    std::vector<long> texture_lines_;
    std::vector<bool> texture_used_;
    std::set<std::string> pictures_seen_;
    std::vector<LayoutWall> walls_;
    std::map<long, std::string> read_as_;   // each line read, as the record the loader took it for

    void add(long line, bool error, const std::string& text, const std::string& file = "track") {
        found.push_back({file == "track" || !in_ ? line : in_->line_number, {file, line, error, text}});
        // Past the end of the file the game stops at its first refusal, and so
        // does the check: what follows it is not in the file.
        if (error && in_ && in_->missing) stopped_ = true;
    }

    // What the file's text shows as a whole. Where the game misreads it,
    // the warnings about what it then reads are left out (the refusals are
    // kept: they are what the game says), and so is the layout of walls
    // that are not the ones meant.
    void about_the_text(const std::string& bytes) {
        TrackText text = track_text_findings(bytes, read_as_);
        if (text.misread_from || !text.misread_lines.empty()) {
            std::vector<std::pair<long, TrackFinding>> kept;
            for (auto& f : found)
                if (f.second.error ||
                    (!(text.misread_from && f.first >= text.misread_from) && !text.misread_lines.count(f.first)))
                    kept.push_back(f);
            found.swap(kept);
        }
        for (const TextFinding& f : text.found) found.push_back({f.line, {"track", f.line, false, f.text}});
        misread_ = text.misread_from != 0;
    }

    void read_as(const std::string& record) {
        if (!in_->missing && !in_->continued) read_as_.emplace(in_->line_number, record);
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
        read_as(std::string("the number of ") + what);
        char* end = nullptr;
        long v = std::strtol(in_->line, &end, 10);
        char rest[track_line_size], word[track_line_size];
        std::strcpy(rest, end);
        nextword(rest, word);
        if (end == in_->line)
            add(in_->line_number, false, std::string("no number of ") + what + " here; the game reads 0");
        else if (word[0] && !carriage_return_only(word))
            add(in_->line_number, false, quoted(word) + " after the number of " + what + " is not read");
        return v;
    }

    // The next word of a line, as the loader takes it, with a note when it is
    // missing or not wholly a number.
    std::string word(const char* what, bool integer, bool& noted) {
        char w[track_line_size];
        nextword(in_->line, w);
        char* end = nullptr;
        if (integer) std::strtol(w, &end, 10);
        else std::strtod(w, &end);
        // A line the file does not have was warned of as such.
        noted = noted || in_->missing;
        if (!noted && !w[0]) {
            add(in_->line_number, false, std::string("the line has no ") + what + "; the game reads 0");
            noted = true;
        } else if (!noted && *end && !carriage_return_only(end)) {
            add(in_->line_number, false, quoted(w) + " is not a number; the game reads it as far as it goes");
            noted = true;
        }
        return w;
    }

    void nothing_more() {
        char rest[track_line_size], w[track_line_size];
        std::strcpy(rest, in_->line);
        nextword(rest, w);
        if (w[0] && !in_->missing && !carriage_return_only(w))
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
            read_as("texture " + std::to_string(i + 1) + " of " + std::to_string(textures));
            texture_lines_.push_back(in_->line_number);
            char name[track_line_size];
            nextword(in_->line, name);
            if (!name[0] && !in_->missing) add(in_->line_number, false, "the line names no picture");
            if (!name[0] && in_->missing)
                add(in_->line_number, false,
                    "the file ends before texture " + std::to_string(i + 1) + " of " + std::to_string(textures) +
                        ": the game loads a picture of no name (it prints \"Couldn't open .\") and "
                        "cuts the "
                        "texture from the picture loaded before it");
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
            read_as("wall " + std::to_string(i + 1) + " of " + std::to_string(walls));
            double end[4];
            bool noted = false, finite = true;
            for (double& e : end) {
                std::string w = word("wall end", false, noted);
                e = std::strtod(w.c_str(), nullptr);
                if (wall_end_refused(w.c_str(), e, why)) refused("wall", i, walls, why), finite = false;
            }
            long t = std::strtol(word("texture number", true, noted).c_str(), nullptr, 10);
            nothing_more();
            bool textured = !texture_number_refused(t, textures, why);
            if (!textured) refused("wall", i, walls, why);
            else texture_used_[track_int16(t) - 1] = true;
            if (finite && textured)
                walls_.push_back({end[0], end[1], end[2], end[3], track_int16(t), in_->line_number});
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
        for (const LayoutFinding& f : layout_findings(walls_, wall_count_line_))
            found.push_back({f.line, {"track", f.line, false, f.text}});
        for (std::size_t i = 0; i < texture_lines_.size() && i < texture_used_.size(); ++i)
            if (!texture_used_[i])
                add(texture_lines_[i], false, "texture " + std::to_string(i + 1) + " is used by no wall");
    }
};

std::string counted(int n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

}   // namespace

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
        std::string where =
            prefix + printable(f.file, f.file.size()) + (f.line > 0 ? ":" + std::to_string(f.line) : "");
        std::printf("%s: %s: %s\n", where.c_str(), f.error ? "error" : "warning",
                    printable(f.text, f.text.size()).c_str());
        (f.error ? errors : warnings)++;
    }
    // Not a finding: the game plays such a track with the default sheet.
    std::string sheet = machine_supplied_file("hoverpad.pcx");
    struct stat st;
    if (!sheet.empty() && stat("hoverpad.pcx", &st) != 0)
        std::printf(
            "%shoverpad.pcx: note: there is none beside the track; the game uses the default sprite "
            "sheet, %s\n",
            prefix.c_str(), sheet.c_str());
    std::printf("%strack: %s, %s\n", prefix.c_str(), counted(errors, "error").c_str(),
                counted(warnings, "warning").c_str());
    return errors ? 1 : 0;
}
