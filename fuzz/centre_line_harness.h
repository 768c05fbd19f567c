// What the centre line fuzz target does with one input, shared with the test
// that replays its seeds and findings (tests/extras/fuzz_replay_test.cpp).
// The input is the text of a centre line (tools/centre_line.h). Refused, the
// message names the file and a line, on one line. Made into a track, the
// track is what --check finds nothing in: with the default tiles and sprite
// sheet beside it, in the current directory, the check gives no finding.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "centre_line.h"
#include "content_art.h"
#include "extras/track_check.h"

// The content kit's name for its own failures (which these never reach).
const char* const generator_name = "centre_line_fuzz";

namespace fuzz_harness {

inline bool refusal_named(const std::string& error) {
    std::size_t at = std::string("path:").size();
    if (error.rfind("path:", 0) != 0 || error.find('\n') != std::string::npos) return false;
    std::size_t digits = at;
    while (digits < error.size() && error[digits] >= '0' && error[digits] <= '9') ++digits;
    return digits > at && error.compare(digits, 2, ": ") == 0;
}

inline bool write_text(const char* name, const std::string& bytes) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

inline std::string run_centre_line_input(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size), error;
    CentreLine line;
    MadeTrack made;
    if (!read_centre_line(text, "path", line, error) || !centre_line_track(line, "path", made, error))
        return refusal_named(error) ? "" : "the refusal does not name the file and line: " + error.substr(0, 80);
    std::size_t longest = 0, at = 0;
    for (std::size_t lf; (lf = made.track.find('\n', at)) != std::string::npos; at = lf + 1)
        longest = std::max(longest, lf - at);
    if (longest > 98) return "a track line of " + std::to_string(longest) + " characters";
    if (!line.textures.empty()) return "";   // the maker's pictures are the maker's to check
    static const std::string tiles = [] {
        Picture p;
        brick_tile(p, 0, 0);
        stone_tile(p, tile, 0);
        std::vector<std::uint8_t> b = pcx_bytes(p);
        return std::string(b.begin(), b.end());
    }();
    static const std::string sheet = [] {
        std::vector<std::uint8_t> b = pcx_bytes(hoverpad_sheet());
        return std::string(b.begin(), b.end());
    }();
    if (!write_text("track", made.track) || !write_text(default_picture, tiles) || !write_text("hoverpad.pcx", sheet))
        return "cannot write the track";
    std::vector<TrackFinding> found = track_findings();
    if (!found.empty())
        return "--check finds in the track made: " + found[0].file + ":" + std::to_string(found[0].line) + ": " +
               found[0].text.substr(0, 120);
    return "";
}

}   // namespace fuzz_harness
