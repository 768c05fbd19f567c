// The circuits of the content generators: a turtle that drives a centre
// line in milli-units and leaves the two sides as rings of wall end points,
// the walls in hundredths of a unit, the checks that keep a circuit
// drivable, and the track file's text. Integer arithmetic only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "content_art.h"

struct Vertex {
    std::int64_t x, y;
    int tex;   // texture of the wall that ends at this vertex
};

struct Turtle {
    std::int64_t x, y, heading;   // milli-units, millidegrees
    std::int64_t half_width;
    std::vector<Vertex> left, right;
    std::int64_t length = 0;   // centre line, milli-units

    Turtle(std::int64_t x0, std::int64_t y0, std::int64_t hw) : x(x0), y(y0), heading(0), half_width(hw) { mark(0, 0); }
    // Side points: left of the heading is (-cos h, sin h), right is (cos h, -sin h).
    void mark(int tex_l, int tex_r) {
        std::int64_t c = cos_q30(heading), s = sin_q30(heading);
        left.push_back({x - mul_q30(half_width, c), y + mul_q30(half_width, s), tex_l});
        right.push_back({x + mul_q30(half_width, c), y - mul_q30(half_width, s), tex_r});
    }
    void straight(std::int64_t len, int tex_l, int tex_r) {
        x += mul_q30(len, sin_q30(heading));
        y += mul_q30(len, cos_q30(heading));
        length += len;
        mark(tex_l, tex_r);
    }
    // Straight on along an axis until x (or y) reaches the target.
    void straight_to_x(std::int64_t tx, int tex_l, int tex_r) {
        std::int64_t s = sin_q30(heading);
        straight(s > 0 ? tx - x : x - tx, tex_l, tex_r);
    }
    void straight_to_y(std::int64_t ty, int tex_l, int tex_r) {
        std::int64_t c = cos_q30(heading);
        straight(c > 0 ? ty - y : y - ty, tex_l, tex_r);
    }
    // A bend of 'turn' millidegrees (positive = right) on centre radius 'r';
    // each side is cut into chords of about 'chord_l' / 'chord_r' milli-units.
    void arc(std::int64_t turn, std::int64_t r, int tex_l, int tex_r, std::int64_t chord_l, std::int64_t chord_r) {
        bool right_turn = turn > 0;
        std::int64_t c0 = cos_q30(heading), s0 = sin_q30(heading);
        // centre: to the right (cos h, -sin h) or to the left (-cos h, sin h)
        std::int64_t sign = right_turn ? 1 : -1;
        std::int64_t cx = x + sign * mul_q30(r, c0), cy = y - sign * mul_q30(r, s0);
        std::int64_t a = turn < 0 ? -turn : turn;
        auto side = [&](std::vector<Vertex>& ring, std::int64_t radius, std::int64_t chord, int tex) {
            // arc length = radius * angle; pick the chord count nearest to it
            std::int64_t len = radius * radians_q30(a) >> 30;
            std::int64_t n = (len + chord / 2) / chord;
            if (n < 1) n = 1;
            for (std::int64_t k = 1; k <= n; ++k) {
                std::int64_t h = heading + turn * k / n;
                std::int64_t c = cos_q30(h), s = sin_q30(h);
                // on the arc the point is centre - sign * radius * (cos h, -sin h)
                ring.push_back({cx - sign * mul_q30(radius, c), cy + sign * mul_q30(radius, s), tex});
            }
        };
        std::int64_t r_left = right_turn ? r + half_width : r - half_width;
        std::int64_t r_right = right_turn ? r - half_width : r + half_width;
        side(left, r_left, chord_l, tex_l);
        side(right, r_right, chord_r, tex_r);
        length += r * radians_q30(a) >> 30;
        heading += turn;
        std::int64_t c1 = cos_q30(heading), s1 = sin_q30(heading);
        x = cx - sign * mul_q30(r, c1);
        y = cy + sign * mul_q30(r, s1);
    }
};


constexpr std::int64_t U = 1000;   // one plan unit

struct Wall {
    std::int64_t x1, y1, x2, y2;   // hundredths of a unit
    int tex;
};

std::int64_t to_hundredths(std::int64_t milli);
// A length in hundredths as the track file holds it: 12.5, -3, 0.05.
std::string decimal(std::int64_t h);

// The walls along a closed ring, each from one point to the next, with the
// texture of the point it ends at; fails when the ring does not close.
void ring_walls(const std::vector<Vertex>& ring, std::vector<Wall>& walls);

// Fails unless every texture 1..texture_count is used, no wall is shorter
// than 2 units or within 3 of the start point (0, 1), no two walls cross
// (neighbours meeting at an end point apart) and at most 200 walls are left.
void check_walls(const std::vector<Wall>& walls, int texture_count);

// The texture lines, the wall count and one line a wall; fails on a line
// the loader would read in pieces.
std::string track_text(const std::string& texture_lines, const std::vector<Wall>& walls);
