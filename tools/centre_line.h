// A track's centre line as a track maker writes it, and the closed track it
// makes: two rings of walls, one either side of the way, each wall ending
// where the next begins. The text, a piece a line:
//
//   # a comment; blank lines are passed over
//   width 10                     the way's width: first, 6 to 100 units
//   texture walls.pcx 0 0 63 63  optional: left side, then right side textures
//   straight 40                  straight on: more than 0, at most 1,000 units
//   right 90 radius 12           a bend: 0 to 360 degrees, centre-line radius
//   left 45 radius 20              at least half the width and 1 more, at most 1,000
//
// Or the points the way passes through, as the editor's plan draws them:
//
//   radius 12                    the bends' radius for the points that follow
//   to 30 40                     a bend toward (30, 40), then straight on to it
//   close                        back to the start facing +y: a bend, a
//                                straight and a bend, the shortest of the four
//
// Numbers are decimals with at most three places (12, 0.5, 2.125; a point's
// may be negative). The line starts at the start, (0, 1) facing +y, and must
// end there, facing +y again. A point becomes straights and bends as it is
// read (the turtle's integer pose, the bend's angle from correctly rounded
// trigonometry, maths/trig.h); the walls from integer arithmetic only
// (tools/circuit.h), so a centre line makes the same bytes on every machine.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct CentrePiece {
    enum Kind { straight, left, right } kind;
    std::int64_t length;   // straight: milli-units
    std::int64_t angle;   // bend: millidegrees
    std::int64_t radius;   // bend: milli-units
    long line;
};

struct CentreTexture {
    std::string picture;
    int xa, ya, xb, yb;
    long line;
};

struct CentreLine {
    std::int64_t width = 0;   // milli-units
    std::vector<CentreTexture> textures;   // none: the default tiles
    std::vector<CentrePiece> pieces;
};

// Reads the text of the file NAME; on a fault, false and error as
// "NAME:LINE: what is wrong; what to do".
bool read_centre_line(const std::string& text, const std::string& name, CentreLine& line, std::string& error);

// The default textures when the centre line names none: the tiles of
// tools/content_art.h in default_picture, a brick left and a stone right.
constexpr const char* default_picture = "walls.pcx";

// The track file's text for the centre line; false and error naming NAME and
// the line when it does not come back to the start, its walls cross or come
// nearer the start than the camera, or they are more than a track holds.
struct MadeTrack {
    std::string track;
    int walls = 0;
    std::int64_t length = 0;   // of the centre line, milli-units
};
bool centre_line_track(const CentreLine& line, const std::string& name, MadeTrack& made, std::string& error);
