/*
 * Loads a text file whole, up to a size limit, then splits it into lines and turns each into a
 * point. Reading and parsing are separate steps, and the first failure in either ends the work
 * with one message in error.
 */
#include "extras/trace_file.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "assets/open_file.h"

namespace {

bool whole_number(const std::string& word) {
    // At most 18 digits keeps the value below 10^18, so strtoull cannot overflow; a sign fails the
    // digit test, and 0 or 000 the last one.
    return !word.empty() && word.size() <= 18 && word.find_first_not_of("0123456789") == std::string::npos &&
           std::strtoull(word.c_str(), nullptr, 10) >= 1;
}

bool finite_real(const std::string& word, double& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    // The whole word must be used, so 1.5x fails; strtod also takes inf and nan, and turns 1e999
    // into infinity, which isfinite refuses.
    return *end == '\0' && std::isfinite(value);
}

}   // namespace

bool parse_trace(const std::string& text, const std::string& name, std::vector<TracePoint>& points,
                 std::string& error) {
    points.clear();
    std::size_t start = 0;
    for (long line = 1; start < text.size(); ++line) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string content = text.substr(start, end - start);
        start = end + 1;
        // Checked before the words are converted: strtod stops at a NUL and would take what
        // precedes it as the whole word.
        if (content.find('\0') != std::string::npos) {
            error = name + ":" + std::to_string(line) + ": a NUL byte; this is not a trace";
            return false;
        }
        std::istringstream words(content);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty() || w[0][0] == '#') continue;
        double v[5];
        bool good = w.size() == 6 && whole_number(w[0]);
        for (int i = 0; good && i < 5; ++i) good = finite_real(w[i + 1], v[i]);
        if (!good) {
            error = name + ":" + std::to_string(line) +
                    ": not a trace line 'FRAME X Y SPEED HEADING TURN_RATE' (as --trace writes them)";
            // Points from the lines before this one stay in the vector, so a caller must heed the
            // result.
            return false;
        }
        points.push_back({v[0], v[1], v[2], v[3], v[4], std::strtoull(w[0].c_str(), nullptr, 10), line});
    }
    return true;
}

bool read_text_file(const std::string& path, const char* what, std::size_t limit, std::string& text,
                    std::string& error) {
    struct stat st;
    std::FILE* file = open_for_reading(path.c_str(), "rb", &st);
    if (!file) {
        error = path + ": cannot be opened as " + what;
        return false;
    }
    text.clear();
    char buffer[65536];
    // Stops once the text is past the limit, by one buffer at most: exactly limit bytes pass, one
    // more is refused.
    for (std::size_t n; text.size() <= limit && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    bool failed = std::ferror(file);
    std::fclose(file);
    if (failed || text.size() > limit) {
        error = path +
                (failed ? ": cannot be read" : ": more than " + std::to_string(limit) + " bytes; this is not " + what);
        return false;
    }
    return true;
}

bool read_trace(const std::string& path, std::vector<TracePoint>& points, std::string& error) {
    std::string text;
    return read_text_file(path, "a trace file", trace_size_limit, text, error) &&
           parse_trace(text, path, points, error);
}
