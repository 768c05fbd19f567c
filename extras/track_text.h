// What a track file's bytes show before the loader's reading: marks of the
// text formats the game does not know (a byte-order mark, CR LF line ends,
// tabs, comment and blank lines) and counts that do not match the lines
// after them. Each finding says what the game makes of it, once.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

struct TextFinding {
    long line;
    std::string text;
};

struct TrackText {
    std::vector<TextFinding> found;
    // The game reads the file wrongly from this line on (0: it does not);
    // what the check says of those lines would be about the misreading.
    long misread_from = 0;
    std::set<long> misread_lines;   // lines a tab makes the game read wrongly
};

// bytes: the whole file; read_as: each line the loader read and the record
// it took it for ("texture 2 of 3", "the number of walls").
TrackText track_text_findings(const std::string& bytes, const std::map<long, std::string>& read_as);
