// A line of a text file cut into its words: the runs of bytes between spaces,
// tabs and carriage returns (so a CR LF line's last word keeps no CR). For
// the readers above the game that take a file a line at a time.
#pragma once
#include <string>
#include <vector>

inline std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}
