#include "content_art.h"

#include <cstdio>
#include <cstdlib>

void fail(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", generator_name, what.c_str());
    std::exit(1);
}

namespace {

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

}   // namespace

// Exact at multiples of 90 degrees, so axis-aligned pieces stay on the grid.
std::int64_t sin_q30(std::int64_t mdeg) {
    mdeg %= 360000;
    if (mdeg < 0) mdeg += 360000;
    if (mdeg >= 180000) return -sin_q30(mdeg - 180000);
    if (mdeg > 90000) mdeg = 180000 - mdeg;
    return mdeg <= 45000 ? taylor_sin(mdeg) : taylor_cos(90000 - mdeg);
}


int clamp5(int v) { return v < 0 ? 0 : (v > 5 ? 5 : v); }

std::uint8_t shade(std::uint8_t c, int d) { return rgb(clamp5(c / 36 + d), clamp5(c / 6 % 6 + d), clamp5(c % 6 + d)); }

std::vector<std::uint8_t> pcx_bytes(const Picture& pic) {
    std::vector<std::uint8_t> out(128, 0);
    auto put16 = [&out](int at, int v) {
        out[at] = std::uint8_t(v & 0xff);
        out[at + 1] = std::uint8_t(v >> 8);
    };
    out[0] = 10;   // manufacturer
    out[1] = 5;   // version: 256-colour palette at the end
    out[2] = 1;   // run-length encoding
    out[3] = 8;   // bits per pixel
    put16(4, 0);
    put16(6, 0);
    put16(8, pic_w - 1);
    put16(10, pic_h - 1);
    put16(12, 72);
    put16(14, 72);
    out[65] = 1;   // planes
    put16(66, pic_w);
    put16(68, 1);   // palette info: colour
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
int grain(int x, int y, int seed) {
    return int(hash3(std::uint32_t(x & 63), std::uint32_t(y), std::uint32_t(seed)) & 255u);
}


void brick_tile(Picture& p, int ox, int oy) {
    const std::uint8_t reds[4] = {rgb(4, 1, 0), rgb(3, 1, 0), rgb(4, 1, 1), rgb(4, 2, 1)};
    for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile; ++x) {
            std::uint8_t c;
            int n = grain(x, y, 1);
            if (y < 5) {   // coping stones along the top
                c = (y == 4) ? rgb(1, 1, 1) : (y == 0 ? rgb(4, 4, 4) : rgb(3, 3, 3));
                if (y > 0 && y < 4 && (x & 15) == 15) c = rgb(2, 2, 2);
                if (y > 0 && y < 4 && n < 20) c = rgb(2, 2, 2);
            } else if (y >= 58) {   // dark plinth at the foot
                c = (y == 58) ? rgb(1, 1, 1) : rgb(2, 1, 1);
                if (n < 40) c = rgb(1, 1, 1);
            } else {
                int row = (y - 5) / 7, ry = (y - 5) % 7;
                int shift = (row & 1) ? 8 : 0;
                int bx = ((x + shift) & 63) / 16, rx = (x + shift) & 15;
                if (ry == 6 || rx == 15) {
                    c = (n < 60) ? rgb(2, 2, 2) : rgb(3, 3, 2);   // mortar
                } else {
                    int pick = int(hash3(std::uint32_t(bx), std::uint32_t(row), 7) % 4);
                    c = reds[pick];
                    if (ry == 0 || rx == 0) c = shade(c, 1);   // lit upper-left edge
                    else if (ry == 5 || rx == 14) c = shade(c, -1);   // shadowed lower-right edge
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
            int px = x & 31, py = y;   // two panels a tile, full height
            int n = grain(x, y, 3);
            std::uint8_t c = ((x + 2 * y) / 6 % 5 == 0) ? rgb(2, 3, 4) : rgb(2, 2, 3);   // brushed sheen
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
            int d = y < 32 ? 31 - y : y - 32;   // distance from the strip's centre line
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
            int d = y < 32 ? 31 - y : y - 32;   // 0 at the middle rows
            int tipx = 24 - (d * 5) / 8;   // the stroke's front edge in a 32-wide cell
            int cx = x & 31;
            if (cx <= tipx && cx > tipx - 10) c = (cx == tipx) ? rgb(4, 4, 4) : rgb(5, 5, 5);
            if (y < 6 || y >= 58) c = (y == 0 || y == 63) ? rgb(5, 5, 5) : rgb(1, 1, 1);
            p.set(ox + x, oy + y, c);
        }
}


namespace {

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
    std::uint8_t c[4];   // dark, mid, light, highlight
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
            if (in_ellipse(u, v, side * 10 * sub, sub * 11 / 2, sub * 5 / 2, sub * 3 / 2, &q, &light) &&
                out.part == rear_face)
                put(nozzle, q < 80 ? rgb(5, 5, 4) : q < 170 ? rgb(5, 4, 1) : rgb(5, 2, 0));
    }
    if (on_deck) {
        int lit = -u * 256 / deck_rx;   // brighter to the left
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
    const std::int64_t lean = std::int64_t(frame - 2) * 7000;   // millidegrees, positive to the right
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

}   // namespace

Picture hoverpad_sheet() {
    Picture sheet;
    for (int k = 0; k < 5; ++k) hoverpad_frame(sheet, k);
    return sheet;
}

void write_file(const std::string& dir, const char* name, const std::vector<std::uint8_t>& bytes) {
    std::string path = dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) fail("cannot write " + path);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0) ok = false;
    if (!ok) fail("cannot write " + path);
}
