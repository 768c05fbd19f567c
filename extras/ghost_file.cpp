/*
 * Reads and writes ghost files on top of the trace parser. read_ghost loads the text and hands it
 * to parse_ghost, which takes the track digest from the leading comments, has parse_trace read the
 * frames, then checks that they form one unbroken lap. ghost_text makes the text that write_ghost
 * puts on disk. A refused parse leaves the lap empty.
 */
#include "extras/ghost_file.h"

#include <cstdio>

#include "platform/host/files/atomic_file.h"

std::string ghost_track_line(const std::string& line) {
    const std::string head = "# track ";
    // On a line of only blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the digest
    // is empty and refused below.
    std::string digest = line.substr(0, line.find_last_not_of(" \r") + 1);
    if (digest.compare(0, head.size(), head) != 0) return "";
    digest = digest.substr(head.size());
    if (digest.size() != 16 || digest.find_first_not_of("0123456789abcdef") != std::string::npos) return "";
    return digest;
}

bool parse_ghost(const std::string& text, const std::string& name, std::vector<TracePoint>& lap, std::string& error,
                 std::string* track) {
    // Done before the frames are parsed, so track is set even when the lap is then refused.
    if (track) {
        // The comments come first; the first track line counts.
        track->clear();
        for (std::size_t at = 0; at < text.size() && text[at] == '#' && track->empty();) {
            std::size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            *track = ghost_track_line(text.substr(at, end - at));
            at = end + 1;
        }
    }
    if (!parse_trace(text, name, lap, error)) {
        lap.clear();   // nothing of a refused file is raced
        return false;
    }
    if (lap.empty()) {
        error = name + ": no frames; a ghost file holds a lap, a line 'FRAME X Y SPEED HEADING TURN_RATE' a frame";
        return false;
    }
    for (std::size_t i = 0; i < lap.size(); ++i) {
        // Index 0 must hold frame 1, so a gap, a repeat or a late start stops here: frames 1, 2, 4
        // fail at i = 2, where 3 was due.
        if (lap[i].frame == i + 1 && i < ghost_frame_limit) continue;
        error = name + ":" + std::to_string(lap[i].line) + ": frame " + std::to_string(lap[i].frame) +
                (i < ghost_frame_limit ? " where frame " + std::to_string(i + 1) + " of the lap was due"
                                       : ": more than " + std::to_string(ghost_frame_limit) + " frames");
        lap.clear();
        return false;
    }
    return true;
}

bool read_ghost(const std::string& path, std::vector<TracePoint>& lap, std::string& error, std::string* track) {
    std::string text;
    // Frames of at most a few hundred characters: a bigger file is no lap, nor is a stream without end.
    if (!read_text_file(path, "a ghost file", ghost_frame_limit * 256, text, error)) return false;
    return parse_ghost(text, path, lap, error, track);
}

std::string ghost_text(const std::vector<std::string>& comments, const std::vector<TracePoint>& lap) {
    std::string text;
    for (const std::string& c : comments) text += "# " + c + "\n";
    // Room for the longest line: 20 digits of frame and five doubles of up to 24 characters, each
    // after a space.
    char line[200];
    for (const TracePoint& p : lap) {
        std::snprintf(line, sizeof line, "%llu %.17g %.17g %.17g %.17g %.17g\n", p.frame, p.x, p.y, p.speed, p.heading,
                      p.turn_rate);
        text += line;
    }
    return text;
}

bool write_ghost(const std::string& path, const std::string& text, std::string& error) {
    if (!make_parent_dirs(path, error)) return false;
    AtomicFile file;
    if (!file.open(path, error)) return false;
    std::fputs(text.c_str(), file.stream());
    return file.commit(error);
}
