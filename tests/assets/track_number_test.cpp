// The loader's numbers against the C library's: track_strtod must give
// strtod's double, bit for bit (the sign of a zero included), and
// track_strtol strtol's long, for every word; and LineWords must take a
// line's words and leave the line as nextword, called word by word, does.
#include <gtest/gtest.h>

#include <cfenv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "assets/track.h"
#include "assets/track_reader.h"
#include "ring_track.h"

namespace {

std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Compares both readers on one word; true when they agree.
bool same_as_the_library(const std::string& word) {
    const char* w = word.c_str();
    double fast = track_strtod(w), want = std::strtod(w, nullptr);
    EXPECT_EQ(bits(fast), bits(want)) << "track_strtod(\"" << word << "\") = " << fast << ", strtod " << want;
    EXPECT_EQ(track_strtol(w), std::strtol(w, nullptr, 10)) << "track_strtol(\"" << word << "\")";
    return bits(fast) == bits(want) && track_strtol(w) == std::strtol(w, nullptr, 10);
}

TEST(TrackNumbers, TheCasesStrtodReadsItsOwnWay) {
    const char* words[] = {
        // nothing to read, or only a sign or a point
        "",
        "-",
        "+",
        ".",
        "-.",
        "+.",
        "e5",
        ".e5",
        "-e",
        "--1",
        "+-1",
        "-+1",
        // zeros and their signs
        "0",
        "-0",
        "+0",
        "0.0",
        "-0.0",
        "000",
        "-000.000",
        "0e999999",
        "-0e-999999",
        "0.0e5",
        "-0x0",
        // exponents without digits, and with many
        "1e",
        "1E",
        "1e+",
        "1e-",
        "1.e5",
        "1.5E-3",
        "1e0000",
        "1e-0000",
        "1e00005",
        "1e+22",
        "1e22",
        "1e23",
        "1e-22",
        "1e-23",
        "1e308",
        "1e309",
        "1e-324",
        "1e-325",
        "1e99999",
        "-1e99999",
        "1e-99999",
        "1e9999999999999999999999",
        // hex, inf and nan, in their spellings
        "0x10",
        "0X10",
        "0x1p4",
        "-0x1.8p1",
        "0x",
        "0xg",
        "0x.",
        "00x5",
        "inf",
        "-inf",
        "+inf",
        "INF",
        "Inf",
        "infinity",
        "-Infinity",
        "infin",
        "nan",
        "-nan",
        "NaN",
        "nan(123)",
        "nan(",
        "nanx",
        "in",
        "na",
        // white space before: strtod skips it, the words only split at ' ' and '\n'
        "\t1",
        "\v2.5",
        "\f-3",
        "\r4",
        "\t\t-0",
        "\t0x10",
        "\tinf",
        // what follows a number
        "1\t2",
        "1.5abc",
        "1..5",
        "1.5.5",
        "1e1e1",
        "1e+-1",
        "-.5e-3x",
        "5.",
        "5.e",
        "1,5",
        "1_000",
        "12-3",
        "7\r",
        "\x80",
        "1\x80",
        "\xff\xfe",
        // digits about the limits: 19 significant, 2^53, 10^22
        "9007199254740992",
        "9007199254740993",
        "9007199254740991",
        "-9007199254740993",
        "900719925474099.3",
        "9007199254740993e-1",
        "1234567890123456789",
        "12345678901234567890",
        "0.1234567890123456789",
        "0000000000000000000000001.5",
        "1.0000000000000000000000000",
        "123456789012345678901234567890",
        "9223372036854775807",
        "9223372036854775808",
        "-9223372036854775808",
        "-9223372036854775809",
        "99999999999999999999",
        "2147483647",
        "2147483648",
        "-2147483649",
        "4294967296",
        // the edges of the doubles
        "4.9e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "2.2250738585072011e-308",
        "2.2250738585072014e-308",
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "1.7976931348623159e308",
        "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017"
        "977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273"
        "854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704"
        "342711559699508093042880177904174497791."
        "9999999999999999999999999999999999999999999999999999999999999999999999",
        // decimal fractions, and halfway points between doubles
        "0.1",
        "0.2",
        "0.3",
        "2.5",
        "-0.1e1",
        "5e-1",
        "1.1",
        "3.14159",
        "9007199254740993.0",
        "4503599627370497.5",
        "1e-22",
        "123456789e-22",
        "8589973e-22",
        "2.2250738585072012e-308",
    };
    for (const char* w : words) same_as_the_library(w);
}

// Every word of a track's lines, split as the loader splits them.
void every_word(const std::string& text, int* checked) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        while (std::getline(words, word, ' '))
            if (!word.empty()) {
                ASSERT_TRUE(same_as_the_library(word)) << word;
                ++*checked;
            }
    }
}

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(TrackNumbers, EveryNumberOfTheTracks) {
    int checked = 0;
    const std::string top = HOVERPAD_SOURCE_DIR;
    for (const char* track : {"data/track", "tracks/crossover/track", "tracks/docklands/track", "tracks/moorland/track",
                              "tracks/speedway/track", "bench/tracks/big/track"})
        every_word(file_text(top + "/" + track), &checked);
    for (bool hard : {false, true}) {
        every_word(ring_track_text(ring_track_walls(32767, 1, hard)), &checked);
        every_word(ring_track_text(dense_ring_walls(8000, 2, hard)), &checked);
        every_word(ring_track_text(long_walls(4000, 1000.0, 3, hard)), &checked);
    }
    EXPECT_GT(checked, 400000);
}

// Random words of the shape of a number, with its pieces often missing or
// odd, and random bytes; then the hard cases within the one-rounding path:
// 53-bit integers times and over powers of ten, whose products round,
// some exactly halfway between two doubles.
TEST(TrackNumbers, MillionsOfRandomWords) {
    std::mt19937_64 random(23);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto digits = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>('0' + pick(10));
        return s;
    };
    const char* signs[] = {"", "", "-", "+", " ", "\t", "--"};
    const char* exponents[] = {"", "", "e", "E", "e-", "e+", "E-", "x"};
    const char* tails[] = {"", "", "", "x", ".", "e", "e-", "1", "\t5", "nan", ",5"};
    std::string word;
    for (int i = 0; i < 1000000; ++i) {
        word = signs[pick(7)];
        if (pick(8) == 0) word += std::string(static_cast<std::size_t>(pick(25)), '0');
        word += digits(pick(8) == 0 ? pick(30) : pick(10));
        if (pick(2)) word += "." + digits(pick(8) == 0 ? pick(30) : pick(8));
        if (pick(3) == 0) word += exponents[pick(8)] + digits(pick(8) == 0 ? pick(7) : pick(3));
        word += tails[pick(11)];
        if (!same_as_the_library(word)) return;
    }
    for (int i = 0; i < 200000; ++i) {
        word.clear();
        for (int n = pick(12); n > 0; --n) word += static_cast<char>(1 + pick(255));
        if (!same_as_the_library(word)) return;
    }
    char text[64];
    for (int i = 0; i < 600000; ++i) {
        std::uint64_t w = random() >> (11 + pick(40));
        if (pick(4) == 0) w = (std::uint64_t{1} << 53) - static_cast<std::uint64_t>(pick(3));
        int e = pick(50) - 25;
        switch (pick(3)) {
        case 0: std::snprintf(text, sizeof text, "%" PRIu64 "e%d", w, e); break;
        case 1: std::snprintf(text, sizeof text, "-%" PRIu64 "e%d", w, e); break;
        default: {   // the point inside the digits
            std::string d = std::to_string(w);
            std::size_t at = static_cast<std::size_t>(pick(static_cast<int>(d.size()) + 1));
            std::snprintf(text, sizeof text, "%s.%se%d", d.substr(0, at).c_str(), d.substr(at).c_str(), e);
        }
        }
        if (!same_as_the_library(text)) return;
    }
    // Doubles written as the C library writes them, 15 to 17 digits.
    for (int i = 0; i < 300000; ++i) {
        double v;
        std::uint64_t b = random();
        std::memcpy(&v, &b, sizeof v);
        std::snprintf(text, sizeof text, "%.*g", 15 + pick(3), v);
        if (!same_as_the_library(text)) return;
        std::snprintf(text, sizeof text, "%.*f", pick(6),
                      static_cast<double>(static_cast<std::int64_t>(b) >> pick(60)) / 64);
        if (!same_as_the_library(text)) return;
    }
}

// The one rounding rounds as strtod does in every rounding mode.
TEST(TrackNumbers, TheSameInEveryRoundingMode) {
    std::mt19937_64 random(7);
    char text[64];
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        for (int i = 0; i < 100000; ++i) {
            std::snprintf(text, sizeof text, "%s%" PRIu64 "e%d", random() % 2 ? "-" : "",
                          random() >> (11 + random() % 40), static_cast<int>(random() % 45) - 22);
            if (!same_as_the_library(text)) break;
        }
        for (const char* w : {"0.1", "-0.1", "1e23", "-1e23", "0.3", "-2.5e-1"}) same_as_the_library(w);
    }
    std::fesetround(FE_TONEAREST);
}

// nextword as it was first written: the separators off the front, then the
// word, moving the rest of the line down each time.
void nextword_by_moves(char* line, char* word) {
    auto separator = [](char c) { return c == ' ' || c == '\n'; };
    std::size_t skip = 0;
    while (separator(line[skip])) ++skip;
    std::memmove(line, line + skip, std::strlen(line + skip) + 1);
    std::size_t n = 0;
    for (; line[n] != '\0' && !separator(line[n]); ++n) word[n] = line[n];
    word[n] = '\0';
    std::memmove(line, line + n, std::strlen(line + n) + 1);
}

TEST(LineWords, TakesTheWordsAndLeavesTheLineAsNextwordDoes) {
    std::mt19937 random(3);
    const char pieces[] = {' ', ' ', '\n', '\t', 'a', '1', '.', '-', '\0'};
    for (int i = 0; i < 20000; ++i) {
        char line[track_line_size] = {}, by_moves[track_line_size] = {};
        int length = static_cast<int>(random() % (track_line_size - 1));
        for (int k = 0; k < length; ++k) line[k] = pieces[random() % sizeof pieces];
        std::memcpy(by_moves, line, sizeof line);
        const int words = static_cast<int>(random() % 8);
        {
            LineWords taken(line);
            for (int k = 0; k < words; ++k) {
                char word[track_line_size], want[track_line_size];
                taken.next(word);
                nextword_by_moves(by_moves, want);
                ASSERT_STREQ(word, want) << "word " << k << " of line " << i;
            }
        }
        ASSERT_STREQ(line, by_moves) << "line " << i << " after " << words << " words";
    }
}

}   // namespace
