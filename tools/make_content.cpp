// make_content: writes the game's default content into a directory:
//   track         the default circuit (texture lines, then wall lines)
//   hoverpad.pcx  the sprite sheet, five 45x65 frames in the top-left corner
//   walls1.pcx    brick, stone, metal and light-strip textures (64x64 tiles)
//   walls2.pcx    chequer, hazard-stripe and chevron textures (64x64 tiles)
//
// Everything is integer arithmetic (fixed-point trigonometry included) and a
// hash written out below, so every run on every machine writes the same bytes;
// tests/check_content.sh compares a fresh run with data/.
//
// Usage: make_content DIR

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "texture_lines.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "make_content: %s\n", what.c_str());
    std::exit(1);
}

// ---------------------------------------------------------------------------
// Fixed-point trigonometry: angles in millidegrees, results scaled by 2^30.

constexpr std::int64_t one_q30 = std::int64_t(1) << 30;
constexpr std::int64_t pi_q30 = 3373259426;  // pi * 2^30

std::int64_t radians_q30(std::int64_t mdeg) { return mdeg * pi_q30 / 180000; }

// Taylor series on [0, 45] degrees; the terms shrink below one unit quickly.
std::int64_t taylor_sin(std::int64_t mdeg) {
    std::int64_t x = radians_q30(mdeg), x2 = (x * x) >> 30, term = x, sum = x;
    for (std::int64_t n = 1; term != 0; ++n) {
        term = -((term * x2) >> 30) / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

std::int64_t taylor_cos(std::int64_t mdeg) {
    std::int64_t x = radians_q30(mdeg), x2 = (x * x) >> 30, term = one_q30, sum = one_q30;
    for (std::int64_t n = 1; term != 0; ++n) {
        term = -((term * x2) >> 30) / ((2 * n - 1) * (2 * n));
        sum += term;
    }
    return sum;
}

// Exact at multiples of 90 degrees, so axis-aligned pieces stay on the grid.
std::int64_t sin_q30(std::int64_t mdeg) {
    mdeg %= 360000;
    if (mdeg < 0) mdeg += 360000;
    if (mdeg >= 180000) return -sin_q30(mdeg - 180000);
    if (mdeg > 90000) mdeg = 180000 - mdeg;
    return mdeg <= 45000 ? taylor_sin(mdeg) : taylor_cos(90000 - mdeg);
}

std::int64_t cos_q30(std::int64_t mdeg) { return sin_q30(mdeg + 90000); }

// v * s / 2^30, rounded to nearest.
std::int64_t mul_q30(std::int64_t v, std::int64_t s) { return (v * s + (one_q30 >> 1)) >> 30; }

// ---------------------------------------------------------------------------
// Pictures: 320x200 indices into the file palette, which is the game's 6x6x6
// colour cube (index 36r + 6g + b, levels 0, 48, 100, 148, 200, 248: exactly the
// cube's 6-bit levels once the loader shifts them right by 2), then black.

constexpr int pic_w = 320, pic_h = 200;

struct Picture {
    std::vector<std::uint8_t> px = std::vector<std::uint8_t>(pic_w * pic_h, 0);
    void set(int x, int y, std::uint8_t c) {
        if (x >= 0 && x < pic_w && y >= 0 && y < pic_h) px[y * pic_w + x] = c;
    }
};

constexpr std::uint8_t rgb(int r, int g, int b) { return std::uint8_t(36 * r + 6 * g + b); }
constexpr std::uint8_t black = rgb(0, 0, 0);

int clamp5(int v) { return v < 0 ? 0 : (v > 5 ? 5 : v); }

// Brighter or darker by whole cube levels, clamped per component.
std::uint8_t shade(std::uint8_t c, int d) {
    return rgb(clamp5(c / 36 + d), clamp5(c / 6 % 6 + d), clamp5(c % 6 + d));
}

std::vector<std::uint8_t> pcx_bytes(const Picture& pic) {
    std::vector<std::uint8_t> out(128, 0);
    auto put16 = [&out](int at, int v) {
        out[at] = std::uint8_t(v & 0xff);
        out[at + 1] = std::uint8_t(v >> 8);
    };
    out[0] = 10;  // manufacturer
    out[1] = 5;   // version: 256-colour palette at the end
    out[2] = 1;   // run-length encoding
    out[3] = 8;   // bits per pixel
    put16(4, 0);
    put16(6, 0);
    put16(8, pic_w - 1);
    put16(10, pic_h - 1);
    put16(12, 72);
    put16(14, 72);
    out[65] = 1;  // planes
    put16(66, pic_w);
    put16(68, 1);  // palette info: colour
    for (int y = 0; y < pic_h; ++y) {
        const std::uint8_t* row = &pic.px[y * pic_w];
        int x = 0;
        while (x < pic_w) {
            int run = 1;
            while (x + run < pic_w && run < 63 && row[x + run] == row[x]) ++run;
            if (run > 1 || row[x] >= 192) out.push_back(std::uint8_t(192 + run));
            out.push_back(row[x]);
            x += run;
        }
    }
    out.push_back(12);
    const int level[6] = {0, 48, 100, 148, 200, 248};
    for (int i = 0; i < 256; ++i) {
        bool cube = i < 216;
        out.push_back(std::uint8_t(cube ? level[i / 36] : 0));
        out.push_back(std::uint8_t(cube ? level[i / 6 % 6] : 0));
        out.push_back(std::uint8_t(cube ? level[i % 6] : 0));
    }
    return out;
}

// ---------------------------------------------------------------------------
// Deterministic noise.

std::uint32_t hash3(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    std::uint32_t h = a * 0x9e3779b1u ^ (b + 0x7f4a7c15u) * 0x85ebca77u ^ (c + 0x165667b1u) * 0xc2b2ae3du;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

// 0..255 per pixel of a tile, wrapping every 64 columns so tiles repeat cleanly.
int grain(int x, int y, int seed) { return int(hash3(std::uint32_t(x & 63), std::uint32_t(y), std::uint32_t(seed)) & 255u); }

// ---------------------------------------------------------------------------
// Wall textures, 64x64 tiles. A tile is laid once every 3 plan units along a
// wall and stretched over the wall's height, so row 0 is the top of the wall and
// columns must wrap from 63 back to 0.

constexpr int tile = 64;

void brick_tile(Picture& p, int ox, int oy) {
    const std::uint8_t reds[4] = {rgb(4, 1, 0), rgb(3, 1, 0), rgb(4, 1, 1), rgb(4, 2, 1)};
    for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile; ++x) {
            std::uint8_t c;
            int n = grain(x, y, 1);
            if (y < 5) {  // coping stones along the top
                c = (y == 4) ? rgb(1, 1, 1) : (y == 0 ? rgb(4, 4, 4) : rgb(3, 3, 3));
                if (y > 0 && y < 4 && (x & 15) == 15) c = rgb(2, 2, 2);
                if (y > 0 && y < 4 && n < 20) c = rgb(2, 2, 2);
            } else if (y >= 58) {  // dark plinth at the foot
                c = (y == 58) ? rgb(1, 1, 1) : rgb(2, 1, 1);
                if (n < 40) c = rgb(1, 1, 1);
            } else {
                int row = (y - 5) / 7, ry = (y - 5) % 7;
                int shift = (row & 1) ? 8 : 0;
                int bx = ((x + shift) & 63) / 16, rx = (x + shift) & 15;
                if (ry == 6 || rx == 15) {
                    c = (n < 60) ? rgb(2, 2, 2) : rgb(3, 3, 2);  // mortar
                } else {
                    int pick = int(hash3(std::uint32_t(bx), std::uint32_t(row), 7) % 4);
                    c = reds[pick];
                    if (ry == 0 || rx == 0) c = shade(c, 1);       // lit upper-left edge
                    else if (ry == 5 || rx == 14) c = shade(c, -1);  // shadowed lower-right edge
                    else if (n < 24) c = shade(c, -1);
                    else if (n > 240) c = rgb(5, 2, 1);
                }
            }
            p.set(ox + x, oy + y, c);
        }
}

void stone_tile(Picture& p, int ox, int oy) {
    // Four courses of blocks of uneven width; each course sums to 64 and wraps.
    const int widths[4][4] = {{24, 16, 24, 0}, {16, 32, 16, 0}, {32, 16, 16, 0}, {20, 24, 20, 0}};
    const int start[4] = {0, 10, 4, 14};
    const std::uint8_t greys[4] = {rgb(3, 3, 3), rgb(2, 2, 2), rgb(4, 4, 4), rgb(2, 2, 3)};
    for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile; ++x) {
            int course = y / 16, cy = y % 16;
            int pos = (x - start[course] + 64) & 63, block = 0, bx = pos;
            while (widths[course][block] != 0 && bx >= widths[course][block]) bx -= widths[course][block++];
            int bw = widths[course][block];
            int n = grain(x, y, 2);
            std::uint8_t c;
            if (cy == 15 || bx == bw - 1) {
                c = rgb(1, 1, 1);
            } else {
                c = greys[(course * 3 + block) % 4];
                if (cy == 0 || bx == 0) c = shade(c, 1);
                else if (cy == 14 || bx == bw - 2) c = shade(c, -1);
                else if (n < 30) c = shade(c, -1);
                else if (n > 236) c = shade(c, 1);
                // a crack across some blocks
                if ((course * 3 + block) % 5 == 1 && cy > 2 && cy < 13 && bx == 3 + cy / 2) c = rgb(1, 1, 1);
            }
            p.set(ox + x, oy + y, c);
        }
}

void metal_tile(Picture& p, int ox, int oy) {
    for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile; ++x) {
            int px = x & 31, py = y;  // two panels a tile, full height
            int n = grain(x, y, 3);
            std::uint8_t c = ((x + 2 * y) / 6 % 5 == 0) ? rgb(2, 3, 4) : rgb(2, 2, 3);  // brushed sheen
            if (n < 30) c = rgb(1, 2, 3);
            if (py < 2 || py > 61) c = rgb(1, 1, 2);
            if (px == 0) c = rgb(3, 3, 4);
            if (px == 31 || px == 30) c = rgb(0, 0, 1);
            if (py == 32) c = rgb(0, 0, 1);
            if (py == 33) c = rgb(3, 3, 4);
            // rivets along the panel edges
            int ry = py % 8 - 4;
            for (int side = 0; side < 2; ++side) {
                int dx = (side == 0) ? px - 4 : px - 26;
                if (dx >= -1 && dx <= 1 && ry >= -1 && ry <= 1) {
                    if (dx <= 0 && ry <= 0) c = rgb(4, 4, 5);
                    else if (dx == 1 && ry == 1) c = rgb(0, 0, 1);
                    else c = rgb(3, 3, 4);
                }
            }
            p.set(ox + x, oy + y, c);
        }
}

void lights_tile(Picture& p, int ox, int oy) {
    for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile; ++x) {
            int n = grain(x, y, 4);
            std::uint8_t c = (n < 40) ? rgb(0, 0, 1) : rgb(1, 1, 2);
            int d = y < 32 ? 31 - y : y - 32;  // distance from the strip's centre line
            if (d < 2) c = rgb(5, 5, 5);
            else if (d < 4) c = rgb(3, 5, 5);
            else if (d < 6) c = rgb(0, 4, 5);
            else if (d < 8) c = (n & 1) ? rgb(0, 2, 3) : rgb(1, 2, 3);
            if ((x & 31) == 0 || (x & 31) == 1) c = (d < 8) ? rgb(1, 1, 2) : rgb(2, 2, 3);
            if (y < 3 || y > 60) c = rgb(2, 2, 3);
            if (y == 3 || y == 60) c = rgb(0, 0, 1);
            // small amber lamps near the top
            int lx = (x & 31) - 16, ly = y - 12;
            if (lx * lx + ly * ly <= 5) c = (lx + ly < 0) ? rgb(5, 5, 3) : rgb(5, 3, 0);
            p.set(ox + x, oy + y, c);
        }
}

void chequer_tile(Picture& p, int ox, int oy) {
    for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile; ++x) {
            std::uint8_t c;
            if (y < 4 || y >= 60) {
                c = (y == 0 || y == 63) ? rgb(5, 5, 5) : rgb(4, 0, 0);
            } else {
                bool white = ((x / 16 + (y - 4) / 14) & 1) == 0;
                c = white ? rgb(5, 5, 5) : black;
            }
            p.set(ox + x, oy + y, c);
        }
}

void hazard_tile(Picture& p, int ox, int oy) {
    for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile; ++x) {
            std::uint8_t c = ((x + y) & 31) < 16 ? rgb(5, 4, 0) : rgb(1, 1, 0);
            if (((x + y) & 15) == 0) c = shade(c, -1);
            if (y < 6 || y >= 58) {
                c = rgb(3, 3, 3);
                if (y == 0 || y == 58) c = rgb(4, 4, 4);
                if (y == 5 || y == 63) c = rgb(1, 1, 1);
                if ((x & 7) == 4 && (y == 2 || y == 61)) c = rgb(5, 5, 5);
            }
            p.set(ox + x, oy + y, c);
        }
}

void chevron_tile(Picture& p, int ox, int oy) {
    // Two chevrons pointing toward higher columns: along a wall that runs the
    // way the hoverpad travels, they point the way to go.
    for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile; ++x) {
            std::uint8_t c = rgb(4, 0, 0);
            int d = y < 32 ? 31 - y : y - 32;  // 0 at the middle rows
            int tipx = 24 - (d * 5) / 8;      // the stroke's front edge in a 32-wide cell
            int cx = x & 31;
            if (cx <= tipx && cx > tipx - 10) c = (cx == tipx) ? rgb(4, 4, 4) : rgb(5, 5, 5);
            if (y < 6 || y >= 58) c = (y == 0 || y == 63) ? rgb(5, 5, 5) : rgb(1, 1, 1);
            p.set(ox + x, oy + y, c);
        }
}

// ---------------------------------------------------------------------------
// The hoverpad, from behind: a rider on a board over a thruster glow, drawn as
// filled shapes in model space (1/16 pixel units, v pointing down, origin on
// the board's deck centre) and leaned by a rotation about that origin. The
// drawn sprite's top sits on the horizon, so the craft fills the frame down to
// the glow at the bottom rows.

constexpr int sub = 16;
constexpr int frame_w = 45, frame_h = 65;

// Parts, back to front. A part's pixels next to a part in front of it turn
// dark, which draws the contours.
enum Part { none, glow, rear_face, nozzle, deck, boot, leg, torso, arm, glove, helmet };

struct Layered {
    std::uint8_t colour = black;
    int part = none;
};

// Inside test for an ellipse; 'q' is 0 at the centre and 256 at the edge,
// 'light' about -350..350, positive toward the upper left.
bool in_ellipse(int u, int v, int cx, int cy, int rx, int ry, int* q, int* light) {
    std::int64_t du = u - cx, dv = v - cy;
    if (du < -rx || du > rx || dv < -ry || dv > ry) return false;
    std::int64_t lhs = du * du * ry * ry + dv * dv * rx * rx, rhs = std::int64_t(rx) * rx * ry * ry;
    if (lhs > rhs) return false;
    *q = int(lhs * 256 / rhs);
    *light = int((-du * 256 * 5) / (rx * 8) + (-dv * 256 * 6) / (ry * 8));
    return true;
}

// Inside test for a limb: a chain of two segments a-b-c of radius r. 'edge' is
// set near the rim, 'light' from the horizontal offset to the nearer segment.
bool in_limb(int u, int v, const int (&pts)[6], int r, bool* edge, int* light) {
    std::int64_t best = -1, across = 0;
    for (int s = 0; s < 2; ++s) {
        std::int64_t ax = pts[2 * s], ay = pts[2 * s + 1], bx = pts[2 * s + 2], by = pts[2 * s + 3];
        std::int64_t ex = bx - ax, ey = by - ay, pu = u - ax, pv = v - ay;
        std::int64_t len2 = ex * ex + ey * ey, t = pu * ex + pv * ey;
        std::int64_t qx = pu, qy = pv;
        if (t >= len2) {
            qx = u - bx, qy = v - by;
        } else if (t > 0) {
            qx = pu - ex * t / len2, qy = pv - ey * t / len2;
        }
        std::int64_t d = qx * qx + qy * qy;
        if (best < 0 || d < best) best = d, across = qx;
    }
    std::int64_t rr = std::int64_t(r) * r;
    if (best > rr) return false;
    *edge = best > std::int64_t(r - sub) * (r - sub);
    *light = int(-across * 256 / r);
    return true;
}

struct Ramp {
    std::uint8_t c[4];  // dark, mid, light, highlight
};

std::uint8_t ramp_pick(const Ramp& r, int light) {
    if (light > 170) return r.c[3];
    if (light > 20) return r.c[2];
    if (light > -150) return r.c[1];
    return r.c[0];
}

Layered hoverpad_model(int u, int v) {
    const Ramp suit = {{rgb(0, 0, 1), rgb(0, 1, 2), rgb(1, 2, 3), rgb(2, 3, 4)}};
    const Ramp jacket = {{rgb(2, 0, 0), rgb(4, 0, 0), rgb(5, 1, 0), rgb(5, 3, 2)}};
    const Ramp shell = {{rgb(2, 2, 3), rgb(3, 3, 4), rgb(4, 4, 5), rgb(5, 5, 5)}};
    const Ramp rubber = {{rgb(1, 1, 1), rgb(1, 1, 2), rgb(2, 2, 3), rgb(3, 3, 4)}};
    const Ramp board = {{rgb(2, 1, 0), rgb(4, 2, 0), rgb(5, 3, 0), rgb(5, 4, 2)}};
    Layered out;
    auto put = [&out](int part, std::uint8_t c) {
        out.part = part;
        out.colour = c;
    };
    int q = 0, light = 0;
    bool edge = false;

    // The glow under the board: white core, cyan, then blue with a flicker.
    if (in_ellipse(u, v, 0, sub * 19 / 2, 17 * sub, 4 * sub, &q, &light)) {
        std::uint8_t c = q < 40 ? rgb(5, 5, 5) : q < 100 ? rgb(3, 5, 5) : q < 170 ? rgb(0, 4, 5) : rgb(0, 2, 4);
        if (q >= 170 && (hash3(std::uint32_t(u / sub + 64), std::uint32_t(v / sub + 64), 9) & 3) == 0) c = rgb(0, 3, 5);
        put(glow, c);
    }
    // The board: an elliptic deck seen from above and behind, extruded 3 pixels
    // down into its rear face, which carries two glowing nozzles.
    const int deck_rx = 20 * sub, deck_ry = 4 * sub, thick = 3 * sub;
    int dq = 0;
    bool on_deck = in_ellipse(u, v, 0, 0, deck_rx, deck_ry, &dq, &light);
    if (!on_deck && v > 0) {
        for (int drop = sub / 2; drop <= thick; drop += sub / 2)
            if (in_ellipse(u, v - drop, 0, 0, deck_rx, deck_ry, &q, &light)) {
                put(rear_face, u < -15 * sub ? board.c[1] : (v > thick + sub ? rgb(1, 0, 0) : board.c[0]));
                break;
            }
        for (int side = -1; side <= 1; side += 2)
            if (in_ellipse(u, v, side * 10 * sub, sub * 11 / 2, sub * 5 / 2, sub * 3 / 2, &q, &light) && out.part == rear_face)
                put(nozzle, q < 80 ? rgb(5, 5, 4) : q < 170 ? rgb(5, 4, 1) : rgb(5, 2, 0));
    }
    if (on_deck) {
        int lit = -u * 256 / deck_rx;  // brighter to the left
        std::uint8_t c = dq > 190 ? board.c[3] : ramp_pick(board, lit + 60);
        int au = u < 0 ? -u : u;
        if (au < 2 * sub && dq <= 190) c = rgb(5, 5, 4);   // racing stripe
        if (au > 5 * sub && au < 6 * sub && dq <= 190) c = board.c[0];
        put(deck, c);
    }
    // Boots on the deck.
    for (int side = -1; side <= 1; side += 2)
        if (in_ellipse(u, v, side * 6 * sub, -2 * sub, sub * 7 / 2, 2 * sub, &q, &light))
            put(boot, q > 200 ? rubber.c[0] : ramp_pick(rubber, light));
    // Legs, knees bent and a little apart.
    for (int side = -1; side <= 1; side += 2) {
        const int pts[6] = {side * 6 * sub, -3 * sub, side * 8 * sub, -12 * sub, side * 4 * sub, -21 * sub};
        if (in_limb(u, v, pts, 3 * sub, &edge, &light)) put(leg, edge ? suit.c[0] : ramp_pick(suit, light));
    }
    // The torso in a red racing jacket with two white stripes, a dark belt.
    if (in_ellipse(u, v, 0, -28 * sub, 8 * sub, 9 * sub, &q, &light)) {
        std::uint8_t c = q > 200 ? jacket.c[0] : ramp_pick(jacket, light);
        int au = u < 0 ? -u : u;
        if (au > 2 * sub && au < 4 * sub && q <= 200) c = light > -60 ? rgb(5, 5, 5) : rgb(4, 4, 4);
        if (v > -21 * sub) c = suit.c[1];
        put(torso, c);
    }
    // Arms held out and down for balance, gloves at the ends.
    for (int side = -1; side <= 1; side += 2) {
        const int pts[6] = {side * 7 * sub, -33 * sub, side * 12 * sub, -27 * sub, side * 13 * sub, -19 * sub};
        if (in_limb(u, v, pts, sub * 9 / 4, &edge, &light))
            put(arm, edge ? jacket.c[0] : ramp_pick(jacket, light + 60));
        if (in_ellipse(u, v, side * 13 * sub, -17 * sub, sub * 5 / 2, sub * 5 / 2, &q, &light))
            put(glove, q > 200 ? rubber.c[0] : ramp_pick(rubber, light));
    }
    // The helmet, white with a red stripe over the crown.
    if (in_ellipse(u, v, 0, -41 * sub, sub * 11 / 2, 6 * sub, &q, &light)) {
        std::uint8_t c = q > 210 ? shell.c[0] : ramp_pick(shell, light);
        if (u > -sub * 3 / 2 && u < sub * 3 / 2 && q <= 210) c = light > 0 ? rgb(5, 1, 0) : rgb(4, 0, 0);
        put(helmet, c);
    }
    return out;
}

void hoverpad_frame(Picture& p, int frame) {
    constexpr int pivot_x = frame_w * sub / 2, pivot_y = 47 * sub;
    const std::int64_t lean = std::int64_t(frame - 2) * 7000;  // millidegrees, positive to the right
    const std::int64_t c = cos_q30(lean), s = sin_q30(lean);
    Layered cell[frame_h][frame_w];
    for (int y = 0; y < frame_h; ++y)
        for (int x = 0; x < frame_w; ++x) {
            std::int64_t sx = x * sub + sub / 2 - pivot_x, sy = y * sub + sub / 2 - pivot_y;
            // screen = R * model, so model = R^T * screen
            int u = int(mul_q30(sx, c) + mul_q30(sy, s));
            int v = int(mul_q30(sy, c) - mul_q30(sx, s));
            cell[y][x] = hoverpad_model(u, v);
        }
    const int nx[4] = {-1, 1, 0, 0}, ny[4] = {0, 0, -1, 1};
    for (int y = 0; y < frame_h; ++y)
        for (int x = 0; x < frame_w; ++x) {
            const Layered& here = cell[y][x];
            std::uint8_t colour = here.colour;
            for (int k = 0; k < 4; ++k) {
                int ax = x + nx[k], ay = y + ny[k];
                if (ax < 0 || ax >= frame_w || ay < 0 || ay >= frame_h) continue;
                int other = cell[ay][ax].part;
                // the silhouette gets a dark navy outline, except around the glow
                if (here.part == none && other > glow) colour = rgb(0, 0, 1);
                if (here.part > glow && here.part != nozzle && other > here.part && other != nozzle)
                    colour = rgb(0, 0, 1);
            }
            // Colour 0 is transparent once loaded: pure black is kept for the
            // background, and nothing may reach the frame's side columns, or it
            // would run into the next frame.
            if (colour != black && (x == 0 || x == frame_w - 1)) fail("a hoverpad frame touches its side edge");
            if (here.part != none && colour == black) fail("an opaque hoverpad pixel is black");
            p.set(frame * frame_w + x, y, colour);
        }
}

// ---------------------------------------------------------------------------
// The track, built by a turtle in milli-units along a centre line. Each side
// is a closed ring of wall end points, walls running the way the hoverpad
// travels, so the chevrons point ahead on both sides.

enum Tex { brick = 1, stone, metal, lights, chequer, hazard, chevron };

const auto& textures = default_tiles;
constexpr int texture_count = sizeof(textures) / sizeof(textures[0]);

struct Vertex {
    std::int64_t x, y;
    int tex;  // texture of the wall that ends at this vertex
};

struct Turtle {
    std::int64_t x, y, heading;  // milli-units, millidegrees
    std::int64_t half_width;
    std::vector<Vertex> left, right;
    std::int64_t length = 0;  // centre line, milli-units

    Turtle(std::int64_t x0, std::int64_t y0, std::int64_t hw) : x(x0), y(y0), heading(0), half_width(hw) {
        mark(0, 0);
    }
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

constexpr std::int64_t U = 1000;  // one plan unit

struct Wall {
    std::int64_t x1, y1, x2, y2;  // hundredths of a unit
    int tex;
};

std::int64_t to_hundredths(std::int64_t milli) {
    std::int64_t q = milli / 10, r = milli % 10;
    if (r < 0) r += 10, q -= 1;  // floor
    return r >= 5 ? q + 1 : q;
}

std::string decimal(std::int64_t h) {
    std::string sign = h < 0 ? "-" : "";
    std::int64_t a = h < 0 ? -h : h;
    std::string s = sign + std::to_string(a / 100);
    std::int64_t f = a % 100;
    if (f != 0) {
        s += '.';
        s += char('0' + f / 10);
        if (f % 10 != 0) s += char('0' + f % 10);
    }
    return s;
}

std::vector<Wall> build_walls(std::int64_t* centre_length) {
    const std::int64_t chevron_chord = 3 * U, plain_chord = 9 * U / 2;
    Turtle t(0, -41 * U, 5 * U);
    // Start straight, north, with the chequered start gate just ahead of the start.
    t.straight(45 * U, brick, brick);
    t.straight(9 * U, chequer, chequer);
    t.straight(36 * U, brick, brick);
    // First corner, a long right-hander onto the back straight.
    t.arc(90000, 22 * U, chevron, stone, chevron_chord, plain_chord);
    t.straight(18 * U, stone, stone);
    // The chicane: a sharp left-right-left kink.
    t.arc(-60000, 12 * U, hazard, hazard, 3 * U, 3 * U);
    t.arc(120000, 12 * U, hazard, hazard, 3 * U, 3 * U);
    t.arc(-60000, 12 * U, hazard, hazard, 3 * U, 3 * U);
    t.straight(18 * U, stone, stone);
    // Down the east side into the switchback.
    t.arc(90000, 16 * U, chevron, stone, chevron_chord, plain_chord);
    t.straight(36 * U, metal, metal);
    t.arc(180000, 10 * U, chevron, metal, chevron_chord, 3 * U);
    t.straight(24 * U, lights, lights);
    t.arc(-180000, 10 * U, metal, chevron, 3 * U, chevron_chord);
    t.straight(12 * U, lights, lights);
    // A fast esse, then the two corners home.
    t.arc(45000, 20 * U, chevron, brick, chevron_chord, plain_chord);
    t.arc(-45000, 20 * U, brick, chevron, plain_chord, chevron_chord);
    const std::int64_t r_home = 20 * U, r_bottom = 20 * U;
    t.straight_to_y(-41 * U - r_home + r_bottom, stone, stone);
    t.arc(90000, r_bottom, chevron, stone, chevron_chord, plain_chord);
    t.straight_to_x(r_home, brick, brick);
    t.arc(90000, r_home, chevron, brick, chevron_chord, plain_chord);
    *centre_length = t.length;

    if (t.heading != 360000) fail("the circuit does not turn round exactly once");
    std::vector<Wall> walls;
    for (std::vector<Vertex>* ring : {&t.left, &t.right}) {
        std::vector<Vertex>& v = *ring;
        // the last point is the first again: the ring closes on it
        if (to_hundredths(v.back().x) != to_hundredths(v.front().x) ||
            to_hundredths(v.back().y) != to_hundredths(v.front().y))
            fail("the circuit does not close");
        for (std::size_t i = 1; i < v.size(); ++i) {
            std::size_t from = i - 1, to = (i + 1 == v.size()) ? 0 : i;
            walls.push_back({to_hundredths(v[from].x), to_hundredths(v[from].y), to_hundredths(v[to].x),
                             to_hundredths(v[to].y), v[i].tex});
        }
    }
    return walls;
}

// Plain checks that keep the circuit drivable when someone edits it.
void check_walls(const std::vector<Wall>& walls) {
    if (walls.size() > 200) fail("more than 200 walls");
    bool used[texture_count + 1] = {};
    for (const Wall& w : walls) {
        std::int64_t dx = w.x2 - w.x1, dy = w.y2 - w.y1;
        if (dx * dx + dy * dy < 200 * 200) fail("a wall shorter than 2 units");
        used[w.tex] = true;
        // the start point (0, 1) keeps 3 units from every wall
        double px = 0 - w.x1, py = 100 - w.y1, len2 = double(dx * dx + dy * dy);
        double t = (px * dx + py * dy) / len2;
        if (t < 0) t = 0;
        if (t > 1) t = 1;
        double qx = px - t * dx, qy = py - t * dy;
        if (qx * qx + qy * qy < 300.0 * 300.0) fail("a wall within 3 units of the start point");
    }
    for (int i = 1; i <= texture_count; ++i)
        if (!used[i]) fail("texture " + std::to_string(i) + " is not used");
    // No two walls cross, apart from neighbours meeting at an end point.
    auto orient = [](std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by, std::int64_t cx,
                     std::int64_t cy) {
        std::int64_t v = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
        return v > 0 ? 1 : (v < 0 ? -1 : 0);
    };
    for (std::size_t i = 0; i < walls.size(); ++i)
        for (std::size_t j = i + 1; j < walls.size(); ++j) {
            const Wall &a = walls[i], &b = walls[j];
            bool share = (a.x1 == b.x1 && a.y1 == b.y1) || (a.x1 == b.x2 && a.y1 == b.y2) ||
                         (a.x2 == b.x1 && a.y2 == b.y1) || (a.x2 == b.x2 && a.y2 == b.y2);
            if (share) continue;
            int o1 = orient(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1), o2 = orient(a.x1, a.y1, a.x2, a.y2, b.x2, b.y2);
            int o3 = orient(b.x1, b.y1, b.x2, b.y2, a.x1, a.y1), o4 = orient(b.x1, b.y1, b.x2, b.y2, a.x2, a.y2);
            if (o1 * o2 <= 0 && o3 * o4 <= 0 && (o1 != 0 || o2 != 0 || o3 != 0 || o4 != 0))
                fail("walls " + std::to_string(i + 1) + " and " + std::to_string(j + 1) + " cross");
        }
}

std::string track_text(const std::vector<Wall>& walls) {
    std::string out = texture_lines_text(textures);
    out += std::to_string(walls.size()) + "\n";
    for (const Wall& w : walls)
        out += decimal(w.x1) + " " + decimal(w.y1) + " " + decimal(w.x2) + " " + decimal(w.y2) + " " +
               std::to_string(w.tex) + "\n";
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i] == '\n') {
            if (i + 1 - line_start > 99) fail("a track line longer than 99 characters");
            line_start = i + 1;
        }
    return out;
}

void write_file(const std::string& dir, const char* name, const std::vector<std::uint8_t>& bytes) {
    std::string path = dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) fail("cannot write " + path);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0) ok = false;
    if (!ok) fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_content DIR\n");
        return 2;
    }
    const std::string dir = argv[1];

    Picture walls1, walls2, sheet;
    brick_tile(walls1, 0, 0);
    stone_tile(walls1, 64, 0);
    metal_tile(walls1, 128, 0);
    lights_tile(walls1, 192, 0);
    chequer_tile(walls2, 0, 0);
    hazard_tile(walls2, 64, 0);
    chevron_tile(walls2, 128, 0);
    for (int k = 0; k < 5; ++k) hoverpad_frame(sheet, k);

    std::int64_t length = 0;
    std::vector<Wall> walls = build_walls(&length);
    check_walls(walls);
    std::string track = track_text(walls);

    write_file(dir, "track", std::vector<std::uint8_t>(track.begin(), track.end()));
    write_file(dir, "hoverpad.pcx", pcx_bytes(sheet));
    write_file(dir, "walls1.pcx", pcx_bytes(walls1));
    write_file(dir, "walls2.pcx", pcx_bytes(walls2));
    std::printf("make_content: wrote track (%d textures, %zu walls, circuit %lld units), hoverpad.pcx, "
                "walls1.pcx, walls2.pcx to %s\n",
                texture_count, walls.size(), static_cast<long long>(length / U), dir.c_str());
    return 0;
}
