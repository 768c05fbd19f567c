/*
 * Looks through a track file's raw bytes for marks and counts that the game would read differently
 * from what the text seems to say, and words each as a finding. The constructor of Reading splits
 * the bytes into lines and words once; run then goes over them check by check, gathering the
 * findings and the first misread line in one TrackText. The check for comments and blank lines
 * also needs the caller's map of the lines the loader read; the others judge by the text alone.
 */
#include "extras/track_text.h"

#include <cstdlib>

#include "common/words.h"

namespace {

// The number must reach the word's end: "12" passes, "12a" and an empty word do not. One too big
// for a long still passes, as strtol clamps it.
bool is_integer(const std::string& w) {
    char* end = nullptr;
    std::strtol(w.c_str(), &end, 10);
    return end != w.c_str() && !*end;
}

// Whole numbers pass too, and so do the "inf" and "nan" that strtod knows.
bool is_real(const std::string& w) {
    char* end = nullptr;
    std::strtod(w.c_str(), &end);
    return end != w.c_str() && !*end;
}

bool wall_like(const std::vector<std::string>& w) {
    return w.size() >= 5 && is_real(w[0]) && is_real(w[1]) && is_real(w[2]) && is_real(w[3]) && is_integer(w[4]);
}

// The first word must be no number, which keeps a wall line such as "0 0 4 0 1" from passing for a
// texture line.
bool texture_like(const std::vector<std::string>& w) {
    return w.size() >= 5 && !is_real(w[0]) && is_integer(w[1]) && is_integer(w[2]) && is_integer(w[3]) &&
           is_integer(w[4]);
}

// A count: a whole number, perhaps with a word after it ("3 textures").
bool count_like(const std::vector<std::string>& w, long& value) {
    // A number as the second word makes the line look like part of a record, so "3 textures" is a
    // count and "3 4" is not. value is set only when the line passes.
    if (w.empty() || !is_integer(w[0]) || wall_like(w) || (w.size() > 1 && is_real(w[1]))) return false;
    value = std::strtol(w[0].c_str(), nullptr, 10);
    return true;
}

std::string lines_named(long first, long n) {
    if (n == 1) return "line " + std::to_string(first);
    return "lines " + std::to_string(first) + " to " + std::to_string(first + n - 1);
}

std::string counted(long n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

std::string follow(long n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? " line follows" : " lines follow");
}

class Reading {
public:
    Reading(const std::string& bytes, const std::map<long, std::string>& read_as) : read_as_(read_as) {
        std::size_t at = 0;
        // A line feed ends a line and does not start another, so a file that ends in one has no
        // empty last line, and an empty file has no lines. A CR before it stays in raw_ for
        // line_ends to find.
        while (at < bytes.size()) {
            std::size_t lf = bytes.find('\n', at);
            std::size_t end = lf == std::string::npos ? bytes.size() : lf;
            raw_.push_back(bytes.substr(at, end - at));
            at = end + 1;
        }
        bom_ = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
        for (const std::string& r : raw_) words_.push_back(words_of(r));
        if (bom_) words_[0] = words_of(raw_[0].substr(3));
    }

    // Findings come out in the order of the checks, not of the lines. The result is moved out at
    // the end, so a Reading is good for one run.
    TrackText run() {
        if (bom_) {
            note(1,
                 "the file starts with a byte-order mark (the bytes EF BB BF), which the game "
                 "reads as part "
                 "of the first word: line 1 reads as 0 textures and the rest of the file wrongly; "
                 "save it "
                 "without one (plain ASCII, or UTF-8 without BOM)");
            misread(1);
        }
        line_ends();
        tabs();
        comments_and_blanks();
        counts();
        return std::move(out_);
    }

private:
    // Held by reference: the caller's map must outlive the Reading.
    const std::map<long, std::string>& read_as_;
    std::vector<std::string> raw_;
    std::vector<std::vector<std::string>> words_;
    bool bom_ = false;
    TrackText out_;

    void note(long line, const std::string& text) { out_.found.push_back({line, text}); }
    void misread(long line) {
        // Keeps the smallest line given, 0 meaning none yet, so the checks can call it in any
        // order.
        if (!out_.misread_from || line < out_.misread_from) out_.misread_from = line;
    }
    long lines() const { return static_cast<long>(raw_.size()); }
    bool blank(long line) const { return words_[line - 1].empty(); }

    void line_ends() {
        long crlf = 0, first = 0;
        for (long i = 1; i <= lines(); ++i)
            if (!raw_[i - 1].empty() && raw_[i - 1].back() == '\r') {
                if (!first) first = i;
                ++crlf;
            }
        if (crlf)
            note(first, "the lines end in CR LF, a Windows editor's line ends (" + std::to_string(crlf) +
                            (crlf == 1 ? " line" : " lines") +
                            "): the game takes the CR for part of a line's last word, which it "
                            "reads the same "
                            "here; save the file with LF line ends");
    }

    void tabs() {
        long first = 0, more = 0, last = 0;
        for (long i = 1; i <= lines(); ++i)
            if (raw_[i - 1].find('\t') != std::string::npos) {
                out_.misread_lines.insert(i);
                if (first) ++more;
                else first = i;
                last = i;
            }
        if (!first) return;
        std::string where = more ? " (and on " + std::to_string(more) + (more == 1 ? " more line" : " more lines") +
                                       ", the last line " + std::to_string(last) + ")"
                                 : "";
        note(first, "a tab" + where +
                        ": the game separates words only at spaces, so a tab between two words "
                        "makes them one "
                        "('-6<tab>-10' reads as -6): use spaces");
    }

    void comments_and_blanks() {
        for (long i = 1; i <= lines(); ++i) {
            auto read = read_as_.find(i);
            if (read == read_as_.end()) continue;   // after the last record: not read
            const std::vector<std::string>& w = words_[i - 1];
            bool comment = !w.empty() && (w[0][0] == '#' || w[0].compare(0, 2, "//") == 0);
            if (!comment && !blank(i)) continue;
            note(i, std::string(comment ? "a comment line" : "a blank line") +
                        ": track files have none; the game reads this line as " + read->second +
                        ", and each line after it one record late: remove it");
            misread(i);
        }
    }

    // Line 1's count against the texture lines after it, then the wall count
    // against the wall lines, where the file has that shape.
    void counts() {
        long textures = 0, walls = 0;
        if (lines() == 0 || !count_like(words_[0], textures)) return;
        long k = 0;
        while (1 + k < lines() && texture_like(words_[1 + k])) ++k;
        long next = 2 + k;   // the line that should hold the wall count
        // Stays true when only blank lines, or none, are left where the wall count should be; then
        // the texture count alone can be judged.
        bool ends = true;
        for (long i = next; i <= lines(); ++i) ends = ends && blank(i);
        if (!ends && !count_like(words_[next - 1], walls)) return;
        if (textures != k) {
            std::string text = "line 1 says " + counted(textures, "texture") + ", but " + follow(k, "texture") +
                               (k ? " (" + lines_named(2, k) + ")" : "") + ": make it " + std::to_string(k);
            if (textures > k && ends)
                text += "; the game reads texture " + std::to_string(k + 1) +
                        " from past the end of the file (it prints \"Couldn't open .\") and no walls";
            else if (textures > k)
                text += "; the game reads line " + std::to_string(next) + ", the number of walls, as texture " +
                        std::to_string(k + 1) + ", and the rest of the file one record late";
            else
                text += "; the game reads line " + std::to_string(2 + textures) +
                        " as the number of walls, and the rest of the file wrongly";
            note(1, text);
            misread(2 + (textures < k ? (textures < 0 ? 0 : textures) : k));
            return;
        }
        if (ends) return;
        // The index next + m is line next + 1 + m, as words_ starts at 0 and lines at 1.
        long m = 0;
        while (next + m < lines() && wall_like(words_[next + m])) ++m;
        for (long i = next + m + 1; i <= lines(); ++i)
            if (!blank(i)) return;
        if (walls == m) return;
        std::string text = "line " + std::to_string(next) + " says " + counted(walls, "wall") + ", but " +
                           follow(m, "wall") + (m ? " (" + lines_named(next + 1, m) + ")" : "") + ": make it " +
                           std::to_string(m);
        if (walls > m) text += "; the game reads wall " + std::to_string(m + 1) + " from past the end of the file";
        else
            text +=
                "; the game does not read line " + std::to_string(next + 1 + (walls < 0 ? 0 : walls)) + " and after";
        note(next, text);
        misread(next + 1 + (walls < m ? (walls < 0 ? 0 : walls) : m));
    }
};

}   // namespace

TrackText track_text_findings(const std::string& bytes, const std::map<long, std::string>& read_as) {
    return Reading(bytes, read_as).run();
}
