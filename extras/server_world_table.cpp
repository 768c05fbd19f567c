/*
 * Fetches a track's table of laps and single laps' ghosts from the server named by the submit
 * option. ServerWorldTable does the requests through one fetch helper, and TableReader turns the
 * table's JSON into entries, refusing the whole text at the first thing out of place. A ghost is
 * parsed and its track digest compared before it is written to the data folder. Each failure is
 * both returned as a message and printed on standard error.
 */
#include "extras/server_world_table.h"

#include <cstdio>

#include "extras/best_laps.h"
#include "extras/ghost_file.h"
#include "extras/lap_submit.h"
#include "platform/host/run/track_dirs.h"

namespace {

// A strict reader of the one shape the table has: an array of flat objects
// whose values are strings, numbers, true, false or null.
class TableReader {
public:
    // Keeps a reference to the text, which must outlive the reader.
    explicit TableReader(const std::string& text) : s_(text) {}

    // On failure the entries are emptied, so a half-read table does not reach the caller. The
    // position is counted from 1: a text that starts with a wrong character fails at byte 1.
    bool read(std::vector<WorldEntry>& entries, std::string& error) {
        entries.clear();
        if (!table(entries)) {
            error = why_ + " at byte " + std::to_string(at_ + 1);
            entries.clear();
            return false;
        }
        return true;
    }

private:
    const std::string& s_;
    // The next unread byte. It may equal the size at the end of the text but does not pass it,
    // which the compare in scalar relies on, as it throws for a start beyond the end.
    std::size_t at_ = 0;
    std::string why_;

    // Returns false so that a parsing step can record its reason and give up in one statement.
    bool fail(const char* why) {
        why_ = why;
        return false;
    }
    void space() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) ++at_;
    }
    // Skips white space even when c does not follow; c itself is consumed only on a match.
    bool take(char c) {
        space();
        if (at_ < s_.size() && s_[at_] == c) return ++at_, true;
        return false;
    }

    // An empty array is a valid table. After a comma another entry is due, so a trailing comma is
    // refused.
    bool table(std::vector<WorldEntry>& entries) {
        if (!take('[')) return fail("no table ('[' was due)");
        if (!take(']')) {
            do {
                if (entries.size() >= 1000) return fail("more than 1000 entries");
                WorldEntry e;
                if (!entry(e)) return false;
                entries.push_back(e);
            } while (take(','));
            if (!take(']')) return fail("',' or ']' was due");
        }
        space();
        return at_ == s_.size() || fail("bytes after the table");
    }

    // Members may come in any order, and those with other names are parsed and dropped, so the
    // server can send more than the four needed here.
    bool entry(WorldEntry& e) {
        if (!take('{')) return fail("an entry ('{') was due");
        bool rank = false, player = false, time = false, id = false;
        if (!take('}')) {
            do {
                std::string name, value;
                bool text = false;
                space();
                if (!string(name)) return false;
                if (!take(':')) return fail("':' was due");
                space();
                if (!scalar(value, text)) return false;
                // Checks that a value has the right kind, quoted or bare, and is 1 to 64
                // characters long. true, false and null arrive from scalar as empty text, so a
                // null rank is refused here.
                auto set = [&](std::string& into, bool& seen, bool want_text, const char* what) {
                    if (seen) return fail("a member twice");
                    if (text != want_text || value.empty() || value.size() > 64) return fail(what);
                    into = value, seen = true;
                    return true;
                };
                if (name == "rank" && !set(e.rank, rank, false, "rank is no whole number")) return false;
                if (name == "player" && !set(e.player, player, true, "player is no name")) return false;
                if (name == "time" && !set(e.time, time, true, "time is no time")) return false;
                if (name == "id" && !set(e.id, id, false, "id is no whole number")) return false;
            } while (take(','));
            if (!take('}')) return fail("',' or '}' was due");
        }
        if (!rank || !player || !time || !id) return fail("an entry without rank, player, time and id");
        // A minus sign or the "-" that scalar gives for a fraction fails here. With digits alone,
        // the id can stand unescaped in the request path and file name that
        // ServerWorldTable::ghost builds; 18 of them also fit a signed 64-bit integer.
        for (const std::string* n : {&e.rank, &e.id})
            if (n->find_first_not_of("0123456789") != std::string::npos || n->size() > 18)
                return fail("rank and id are whole numbers");
        return true;
    }

    // A string, its escapes read; what is not printable ASCII shown as '?'.
    bool string(std::string& out) {
        // Appends to out without clearing it, so the caller passes an empty string.
        if (at_ >= s_.size() || s_[at_] != '"') return fail("a string was due");
        for (++at_; at_ < s_.size(); ++at_) {
            unsigned char c = static_cast<unsigned char>(s_[at_]);
            if (c == '"') return ++at_, true;
            if (c < 0x20) return fail("a control character in a string");
            if (c == '\\') {
                if (++at_ >= s_.size()) break;
                char e = s_[at_];
                if (e == 'u') {
                    // The four digits sit at at_ + 1 to at_ + 4, so the last of them must lie
                    // inside the text.
                    if (at_ + 4 >= s_.size()) break;
                    unsigned v = 0;
                    for (int i = 1; i <= 4; ++i) {
                        char h = s_[at_ + i];
                        int d = h >= '0' && h <= '9'   ? h - '0'
                                : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                       : -1;
                        if (d < 0) return fail("a \\u escape of four hex digits was due");
                        // Each digit shifts the earlier ones up by four bits: 0, 0, 4, 1 gives 4 *
                        // 16 + 1 = 65, shown as 'A'.
                        v = v * 16 + static_cast<unsigned>(d);
                    }
                    at_ += 4;
                    out += v >= 0x20 && v < 0x7f ? static_cast<char>(v) : '?';
                } else if (e == '"' || e == '\\' || e == '/') {
                    out += e;
                } else if (e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't') {
                    out += '?';
                } else {
                    return fail("an unknown escape");
                }
            } else if (c == 0x7f) {
                out += '?';
            } else if (c >= 0x80) {
                // A character of UTF-8: one '?' for it, its continuation bytes passed over.
                if ((c & 0xC0) != 0x80) out += '?';
            } else {
                out += static_cast<char>(c);
            }
            // Tested as the text grows, so an overlong string is given up at once and not after it
            // has all been copied.
            if (out.size() > 4096) return fail("a string over 4096 characters");
        }
        return fail("a string without its end");
    }

    // Reads one value and sets text to whether it was quoted. A nested array or object matches no
    // case and ends at "a value was due".
    bool scalar(std::string& out, bool& text) {
        if (at_ < s_.size() && s_[at_] == '"') return text = true, string(out);
        text = false;
        for (const char* word : {"true", "false", "null"})
            if (s_.compare(at_, std::char_traits<char>::length(word), word) == 0) {
                at_ += std::char_traits<char>::length(word);
                out.clear();
                return true;
            }
        // A number as JSON writes one; kept as its text.
        const std::size_t start = at_;
        if (at_ < s_.size() && s_[at_] == '-') ++at_;
        const std::size_t digits = at_;
        while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
        if (at_ == digits) return fail("a value was due");
        // digits is the index after any minus sign, so "0" and "-0" pass while "07" and "-07" are
        // refused.
        if (s_[digits] == '0' && at_ > digits + 1) return fail("a number with a leading zero");
        // Read to its end though its value is not kept, so that a member the table does not use
        // may hold 1.5e3 without spoiling the entry.
        if (at_ < s_.size() && (s_[at_] == '.' || s_[at_] == 'e' || s_[at_] == 'E')) {
            // A fraction or an exponent: a number, but no whole one.
            if (s_[at_] == '.' && (++at_ >= s_.size() || s_[at_] < '0' || s_[at_] > '9')) return fail("a bad number");
            while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
            if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
                ++at_;
                if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
                const std::size_t e = at_;
                while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
                if (at_ == e) return fail("a bad number");
            }
            out = "-";   // never a whole number: a rank or id given so is refused
            return true;
        }
        out = s_.substr(start, at_ - start);
        if (out.size() > 64) return fail("a number of more than 64 digits");
        return true;
    }
};

// A plain text search, not a parse: it copies the first quoted text after the "error" key, up to
// 120 characters, with '?' for what is not printable ASCII. Without that key the result is empty
// and fetch reports the status alone.
std::string server_reason(const std::string& body) {
    // The server's {"error": REASON}, or the start of whatever came.
    std::size_t at = body.find("\"error\"");
    std::string why;
    if (at != std::string::npos && (at = body.find('"', body.find(':', at) + 1)) != std::string::npos)
        for (++at; at < body.size() && body[at] != '"' && why.size() < 120; ++at)
            why += body[at] >= 0x20 && body[at] < 0x7f ? body[at] : '?';
    return why;
}

// A track's name as a path segment: the server's names need no escape, any other character is sent escaped.
std::string path_segment(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.') {
            out += static_cast<char>(c);
        } else {
            char e[4];
            // A space becomes %20 and a slash %2F, so a name stays one segment. The four bytes
            // hold the percent sign, two digits and the terminator; c is unsigned, so it needs no
            // more than two digits.
            std::snprintf(e, sizeof e, "%%%02X", c);
            out += e;
        }
    }
    return out;
}

class ServerWorldTable : public WorldTable {
public:
    explicit ServerWorldTable(const Options& options) : options_(options) {}

    std::string server() const override { return options_.submit; }

    // A failed fetch leaves entries as they were; a table that cannot be read leaves them empty.
    bool table(const MenuTrack& track, std::vector<WorldEntry>& entries, std::string& error) override {
        const std::string name = world_track_name(options_, track);
        std::string body;
        if (!fetch("/api/tracks/" + path_segment(name) + "/laps?limit=" + std::to_string(world_table_entries), 1 << 20,
                   body, "world table of " + name, error))
            return false;
        std::string why;
        if (!parse_world_table(body, entries, why)) {
            error = said(server() + ": the world table of " + name + " is not one this game reads: " + why);
            return false;
        }
        return true;
    }

    // The checks come before the write, so a lap that does not parse or belongs to another track
    // leaves no file. path may be set even when the write fails; it counts only when the result is
    // true.
    bool ghost(const MenuTrack& track, const WorldEntry& entry, std::string& path, std::string& error) override {
        const std::string what = server() + "'s lap " + entry.id;
        std::string text;
        // A lap of the server's most frames (100,000) is some 11 MB.
        if (!fetch("/api/laps/" + entry.id + "/ghost", std::size_t{32} << 20, text, "lap " + entry.id, error))
            return false;
        // Parsed only to prove that the text is a ghost; what is written is the text as it came.
        std::vector<TracePoint> lap;
        std::string why;
        if (!parse_ghost(text, what, lap, why)) {
            error = said(why + "; not raced");
            return false;
        }
        const std::string driven = ghost_track_file(text), here = track_file_digest(track.dir + "/track");
        // A ghost that names no track file is let through, as there is nothing to compare.
        if (!driven.empty() && driven != here) {
            error = said(what + " was driven on another track (track file " + driven + "; this one's is " + here +
                         "); not raced");
            return false;
        }
        const std::string dir = user_data_dir();
        if (dir.empty()) {
            error = said("no data folder (neither XDG_DATA_HOME nor HOME says where one is) to keep " + what + " in");
            return false;
        }
        // Named by the lap's id, so fetching the same lap again uses the same path.
        path = dir + "/world/lap-" + entry.id + ".ghost";
        if (!write_ghost(path, text, why)) {
            error = said(why + "; not raced");
            return false;
        }
        return true;
    }

private:
    // A copy, so the options given to the constructor need not outlive the table.
    Options options_;

    // The message, said on standard error too: the window's user sees the
    // menu, a script's log the line.
    static std::string said(const std::string& message) {
        std::fprintf(stderr, "hoverpad: %s\n", message.c_str());
        return message;
    }

    // Tells two failures apart: no answer from the server, and an answer with a status other than
    // 200. what names the thing asked for, so a missing lap 42 reads "has no lap 42 (404: ...)",
    // with the server's reason when it gave one.
    bool fetch(const std::string& path, std::size_t limit, std::string& body, const std::string& what,
               std::string& error) {
        int status = 0;
        std::string why;
        if (!get_text(server(), path, limit, world_fetch_seconds, status, body, why)) {
            error = said("couldn't reach " + server() + ": " + why);
            return false;
        }
        if (status != 200) {
            why = server_reason(body);
            error = said(server() + " has no " + what + " (" + std::to_string(status) +
                         (why.empty() ? "" : ": " + why) + ")");
            return false;
        }
        return true;
    }
};

}   // namespace

bool parse_world_table(const std::string& json, std::vector<WorldEntry>& entries, std::string& error) {
    return TableReader(json).read(entries, error);
}

// Looks only at the '#' lines at the head of the text and stops at the first other line. The first
// digest of 16 lowercase hex digits wins; a malformed one is passed over and the search goes on.
// "" means none was found.
std::string ghost_track_file(const std::string& text) {
    const std::string head = "# track file ";
    for (std::size_t at = 0; at < text.size() && text[at] == '#';) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // Trailing spaces and a carriage return would spoil the length test on the digest. The
        // line starts with '#', so there is always a character to stop at.
        line = line.substr(0, line.find_last_not_of(" \r") + 1);
        if (line.compare(0, head.size(), head) != 0) continue;
        std::string digest = line.substr(head.size());
        if (digest.size() == 16 && digest.find_first_not_of("0123456789abcdef") == std::string::npos) return digest;
    }
    return "";
}

// The track's own id comes first; a name is worked out from the options and the folder only when
// it has none.
std::string world_track_name(const Options& options, const MenuTrack& track) {
    if (!track.id.empty()) return track.id;
    return track_name_of(options.track, track.dir);
}

// Null when no server is given, so the caller must test the result before using it.
std::unique_ptr<WorldTable> make_server_world_table(const Options& options) {
    if (options.submit.empty()) return nullptr;
    return std::make_unique<ServerWorldTable>(options);
}
