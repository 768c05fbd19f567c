// The reading of the track file, shared by the loader and whatever checks a
// track for it: the line reader and its line numbers, the words and numbers
// as the loader takes them, and the values the loader refuses, with the
// words it refuses them in.
#pragma once
#include <cstdint>
#include <cstdio>

#include "assets/track.h"

// The track file and its line buffer. The buffer starts empty, so an empty
// file reads as a count of 0. line_number counts the file's own lines: the
// pieces of a long line share its number, a missing line gets the next one.
struct TrackReader {
    std::FILE* fp;
    const char* name;
    char line[track_line_size] = "";
    long line_number = 0;
    bool at_line_start = true;
    // What the last read found, for a checker; the loader does not look.
    bool missing = false;   // the file had ended: the buffer kept what it held
    bool continued = false;   // this piece carries on the line before
    bool cut = false;   // the line goes on past the buffer, into the next read

    void read_line();
};

// Integers are read as strtol reads them and held in 16 bits: out of range
// saturates rather than wraps, so a count of 65539 is not taken for 3.
std::int16_t track_int16(long v);
// The next word of line as strtol reads it.
long track_next_long(char* line);

// The words of a line as nextword takes them, one after another, without
// moving the rest of the line down after each: once done with, the line is
// as those calls of nextword would have left it (what a missing line after
// it reads).
class LineWords {
public:
    explicit LineWords(char* line) : line_(line), at_(line) {}
    ~LineWords();
    LineWords(const LineWords&) = delete;
    LineWords& operator=(const LineWords&) = delete;
    // The next word into word (of track_line_size), "" past the last.
    void next(char* word);

private:
    char* line_;
    const char* at_;
};

// strtod(word, nullptr) and strtol(word, nullptr, 10), exactly, at a
// fraction of their cost for the plain numbers a track holds: a decimal of
// at most 19 digits and a point where its value is w * 10^e or w / 10^e with
// w below 2^53 and e at most 22 takes one rounding, so one correctly rounded
// multiplication or division gives the correctly rounded double strtod
// gives. Everything else (spaces first, hex, inf, nan, more digits, bigger
// exponents, a point other than '.') goes to strtod or strtol themselves.
// dot: whether strtod's point is '.' now, as in the C locale the game runs
// in (a setlocale could change it); a loader asks once.
bool strtod_point_is_dot();
double track_strtod(const char* word, bool dot = strtod_point_is_dot());
long track_strtol(const char* word);

// A refusal in the loader's words, without the "FILE:LINE: " it puts first.
struct TrackRefusal {
    char why[track_line_size + 60];
};

// Each is true when the loader refuses the value read, with why filled in.
bool texture_count_refused(long read, TrackRefusal& r);
bool wall_count_refused(long read, TrackRefusal& r);
// The corners as given; xa..yb are set to them in order, swapped as the loader does.
bool rectangle_refused(const long given[4], std::int16_t& xa, std::int16_t& ya, std::int16_t& xb, std::int16_t& yb,
                       TrackRefusal& r);
bool wall_end_refused(const char* word, double value, TrackRefusal& r);

// A texture line, read as the loader reads it: the next line of in, the
// picture's name, and the rectangle's corners in order; true when the
// rectangle is refused (why filled in).
struct TextureLine {
    char name[track_line_size];
    std::int16_t xa, ya, xb, yb;
};
bool read_texture_line(TrackReader& in, TextureLine& out, TrackRefusal& why);
bool texture_number_refused(long read, int textures, TrackRefusal& r);

// A record refused on a line the file does not have: that the file ended
// early says more than what the words left in the buffer made of it, so the
// refusal becomes "the file ends before RECORD I+1 of COUNT". True then.
bool ended_early(const TrackReader& in, const char* record, int i, int count, TrackRefusal& r);
