/*
 * Turns the text of a centre line into a closed track with a wall ring on each side. Reading goes
 * line by line and stops at the first fault; points to drive to are turned at once into straights
 * and bends, worked out from the pose that the pieces before them leave a turtle in. Making the
 * track then drives a fresh turtle from the same start through all the pieces, checks that it
 * comes back, that no walls meet and that the start has room, and only then writes the text.
 * Reading must have succeeded first, because making the track counts on a width and at least one
 * piece.
 */
#include "centre_line.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "circuit.h"
#include "common/words.h"
#include "maths/trig.h"

namespace {

constexpr std::int64_t chord = 3 * U;   // a bend's walls: about one tile each
constexpr std::int64_t most_walls = 32767;   // what a track holds
constexpr std::int64_t most_length = 1000 * U;
constexpr std::size_t most_pieces = 2000;
constexpr std::int64_t cell = 1600;   // the crossing test's cells, in hundredths

// A decimal of at most three places, in thousandths; false for anything else.
bool thousandths(const std::string& w, std::int64_t& v) {
    // "12.5" gives 12 from the first loop, 12000 after the scaling, and 12500 with the 5 counted
    // at 100. At least one digit must stand before the point and one after it, so ".5" and "12."
    // are refused.
    std::size_t i = 0;
    v = 0;
    while (i < w.size() && w[i] >= '0' && w[i] <= '9') {
        // Tested before each further digit, this keeps v near ten thousand million at most, so
        // that neither the next digit nor the scaling by 1000 can overflow.
        if (v > 1000000000) return false;
        v = v * 10 + (w[i++] - '0');
    }
    if (i == 0) return false;
    v *= 1000;
    if (i == w.size()) return true;
    if (w[i++] != '.' || i == w.size()) return false;
    // The scale goes 100, 10, 1 and then 0, which is how a fourth decimal place is caught.
    std::int64_t scale = 100;
    for (; i < w.size(); ++i, scale /= 10) {
        if (w[i] < '0' || w[i] > '9' || scale == 0) return false;
        v += (w[i] - '0') * scale;
    }
    return true;
}

// A fraction of zeros passes, so "63.0" reads as 63. On failure v keeps its old value.
bool whole(const std::string& w, int most, int& v) {
    std::int64_t t;
    if (!thousandths(w, t) || t % 1000 || t / 1000 > most) return false;
    v = static_cast<int>(t / 1000);
    return true;
}

// Takes a value of zero or more; a caller with a signed one writes the minus itself. The 1000
// added to the fraction keeps its leading zeros: 12050 gives "1050", then "050", then "05", and so
// "12.05".
std::string units(std::int64_t milli) {
    std::string s = std::to_string(milli / 1000);
    std::int64_t f = milli % 1000;
    if (f) {
        std::string d = std::to_string(1000 + f).substr(1);
        while (d.back() == '0') d.pop_back();
        s += "." + d;
    }
    return s;
}

// The walls of one side of a bend: about a tile each, and no more than 45
// degrees, so the inner side of a tight bend stays a ring.
std::int64_t chords(std::int64_t radius, std::int64_t angle) {
    // The arc's length divided by the chord, rounded to the nearest. For 90 degrees on a way 10
    // wide with radius 12, the outer side at 17 is about 26.7 long and gets 9 walls, the inner at
    // 7 is about 11.0 and gets 4.
    std::int64_t n = ((radius * radians_q30(angle) >> 30) + chord / 2) / chord;
    return std::max(n, (angle + 44999) / 45000);
}

// Turtle::arc with the chords of each side counted as above.
void bend(Turtle& t, std::int64_t turn, std::int64_t r, int tex_l, int tex_r) {
    bool right_turn = turn > 0;
    std::int64_t sign = right_turn ? 1 : -1, a = turn < 0 ? -turn : turn;
    // The bend's centre lies r to the right of the heading for a right turn and to the left for a
    // left one. It must be found before the heading and position move on below.
    std::int64_t cx = t.x + sign * mul_q30(r, cos_q30(t.heading)), cy = t.y - sign * mul_q30(r, sin_q30(t.heading));
    auto side = [&](std::vector<Vertex>& ring, std::int64_t radius, int tex) {
        std::int64_t n = chords(radius, a);
        for (std::int64_t k = 1; k <= n; ++k) {
            // Each heading is worked out from the start of the bend, not from the point before, so
            // rounding does not pile up and the last point is at the full turn exactly. Counting
            // starts at 1 because the piece before has already left the first point.
            std::int64_t h = t.heading + turn * k / n;
            ring.push_back({cx - sign * mul_q30(radius, cos_q30(h)), cy + sign * mul_q30(radius, sin_q30(h)), tex});
        }
    };
    side(t.left, right_turn ? r + t.half_width : r - t.half_width, tex_l);
    side(t.right, right_turn ? r - t.half_width : r + t.half_width, tex_r);
    t.length += r * radians_q30(a) >> 30;
    // The heading is left to grow past 360 degrees or below 0, which lets the closing check report
    // how far the whole way turned.
    t.heading += turn;
    t.x = cx - sign * mul_q30(r, cos_q30(t.heading));
    t.y = cy + sign * mul_q30(r, sin_q30(t.heading));
}

// A decimal of at most three places with an optional sign, in thousandths,
// within a million units either way.
// A point's coordinate, within most_reach units of the start: beyond that a
// straight on to it is so long that --check finds its frames costly.
constexpr std::int64_t most_reach = 100000;
bool signed_thousandths(const std::string& w, std::int64_t& v) {
    bool minus = !w.empty() && w[0] == '-';
    // The size is tested before the sign is put back, so the limit is the same both ways. A lone
    // "-" leaves an empty word, which is refused for having no digit.
    if (!thousandths(minus ? w.substr(1) : w, v) || v > most_reach * U) return false;
    if (minus) v = -v;
    return true;
}

constexpr double pi = 3.14159265358979323846;

// The heading (degrees, 0 to 360, 0 along +y, 90 along +x) of (dx, dy), not both 0.
double heading_of(double dx, double dy) {
    // Rounding can push the ratio just past 1 or -1, where the arc cosine has no value, hence the
    // clamp. The arc cosine gives only 0 to 180, so a direction to the left is mirrored: (-1, 0)
    // gives 90 and then 270.
    double len = std::sqrt(dx * dx + dy * dy), c = dy / len;
    double a = cr_acos(c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c)) * (180.0 / pi);
    return dx < 0 ? 360.0 - a : a;
}

double degrees_acos(double c) { return cr_acos(c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c)) * (180.0 / pi); }

// Turns the points of a centre line into its straights and bends, from the
// pose the pieces before them leave the turtle in.
class PointPen {
public:
    explicit PointPen(std::int64_t half) : turtle_(0, U, half) {}

    // Drives the turtle along a piece as centre_line_track will.
    void follow(const CentrePiece& p) {
        // Driving the same integer steps as the finished track gives the pose with its rounding
        // included, so later pieces start from where the track really is. The texture numbers do
        // not matter here.
        if (p.kind == CentrePiece::straight) turtle_.straight(p.length, 1, 1);
        else bend(turtle_, p.kind == CentrePiece::right ? p.angle : -p.angle, p.radius, 1, 1);
        turtle_.left.clear();   // the pose is all that is wanted
        turtle_.right.clear();
    }

    // The pieces that take the way to (x, y), or a fault's text.
    bool to(std::int64_t x, std::int64_t y, std::int64_t radius, long line, std::vector<CentrePiece>& out,
            std::string& why) {
        double px = turtle_.x / 1000.0, py = turtle_.y / 1000.0, tx = x / 1000.0, ty = y / 1000.0;
        double r = radius / 1000.0, s, c;
        cr_sincos(turtle_.heading / 1000.0 * (pi / 180.0), &s, &c);
        double dx = tx - px, dy = ty - py;
        if (dx * dx + dy * dy < 0.25) {
            why = "the point is where the way already is: put it at least 0.5 from the one before";
            return false;
        }
        double across = dx * c - dy * s;   // to the right of the heading, (cos h, -sin h)
        double ahead = dx * s + dy * c;
        // A point dead ahead needs no bend. One straight behind is just as little to the side, so
        // the sign of ahead is tested too, and such a point goes on to be reached by a bend.
        if (std::fabs(across) < 1e-9 * (1.0 + std::fabs(ahead)) && ahead > 0) return straight_to(tx, ty, line, out);
        int side = across > 0 ? 1 : -1;
        double cx = px + side * r * c, cy = py - side * r * s;
        double ex = tx - cx, ey = ty - cy, d = std::sqrt(ex * ex + ey * ey);
        // No straight line leaves a circle towards a point inside it, and the root below would be
        // of a negative number. The half unit on top keeps the point clear of the edge.
        if (d < r + 0.5) {
            why =
                "the point is inside the bend the way would turn to it on: put it further off, or make the "
                "radius smaller";
            return false;
        }
        // The straight touches the circle at a right angle to its radius, so its length is the
        // root of d * d - r * r, and its direction differs from that of the centre-to-point line
        // by the angle whose cosine is that length over d.
        double heading = heading_of(ex, ey) + side * degrees_acos(std::sqrt(d * d - r * r) / d);
        turn_to(heading, side, radius, line, out);
        return straight_to(tx, ty, line, out);
    }

    // The pieces that take the way back to the start, (0, 1) facing +y.
    void close(std::int64_t radius, long line, std::vector<CentrePiece>& out) {
        double px = turtle_.x / 1000.0, py = turtle_.y / 1000.0, r = radius / 1000.0, s, c;
        cr_sincos(turtle_.heading / 1000.0 * (pi / 180.0), &s, &c);
        double h = turtle_.heading / 1000.0;
        struct Way {
            double cost = -1, heading = 0;
            int first = 0, second = 0;
        } best;
        // The degrees from one heading to another when turning to the given side, from 0 up to
        // 360: from 350 to 10 is 20 to the right but 340 to the left.
        auto turned = [](double from, double to, int side) {
            double t = std::fmod(side * (to - from), 360.0);
            return t < 0 ? t + 360.0 : t;
        };
        for (int first : {1, -1})
            for (int second : {1, -1}) {
                // The centres of the two circles: one beside the pose now, the other beside the
                // start, which is at (0, 1) facing +y.
                double ax = px + first * r * c, ay = py - first * r * s, bx = second * r, by = 1.0;
                double vx = bx - ax, vy = by - ay, d = std::sqrt(vx * vx + vy * vy), length = d, heading = h;
                // With both bends to the same side the straight runs parallel to the line between
                // the centres and is as long. When the centres coincide that line has no
                // direction, so the present heading is kept and the last bend does all the
                // turning.
                if (first == second) {
                    if (d > 1e-9) heading = heading_of(vx, vy);
                } else {
                    // With bends to opposite sides the straight crosses between the circles, which
                    // is possible only when they do not overlap. The same-side ways have no such
                    // condition, so there is always a best one.
                    if (d < 2 * r) continue;
                    length = std::sqrt(d * d - 4 * r * r);
                    heading = heading_of(vx, vy) + first * degrees_acos(length / d);
                }
                double cost = r * (turned(h, heading, first) + turned(heading, 0.0, second)) * (pi / 180.0) + length;
                if (best.cost < 0 || cost < best.cost) best = {cost, heading, first, second};
            }
        turn_to(best.heading, best.first, radius, line, out);
        // Straight on to where the last bend begins: its circle's point beside the heading.
        cr_sincos(turtle_.heading / 1000.0 * (pi / 180.0), &s, &c);
        double qx = best.second * r - best.second * r * c, qy = 1.0 + best.second * r * s;
        double length = (qx - turtle_.x / 1000.0) * s + (qy - turtle_.y / 1000.0) * c;
        if (length > 0) add(straight_piece(static_cast<std::int64_t>(std::llround(length * 1000.0)), line), out);
        // The last bend turns to +y exactly.
        std::int64_t right = ((-turtle_.heading) % 360000 + 360000) % 360000;
        if (right == 0) return;
        // A turn of more than 355 degrees here means that rounding took the heading slightly past
        // 0, so the small turn back is made instead: 359.998 to the right becomes 0.002 to the
        // left. It cannot be left out, because the track is accepted only if it ends facing
        // exactly 0.
        bool go_right = best.second > 0 ? right <= 355000 : 360000 - right > 355000;
        add(bend_piece(go_right, go_right ? right : 360000 - right, radius, line), out);
    }

private:
    static CentrePiece straight_piece(std::int64_t length, long line) {
        return {CentrePiece::straight, length, 0, 0, line};
    }
    static CentrePiece bend_piece(bool right, std::int64_t angle, std::int64_t radius, long line) {
        return {right ? CentrePiece::right : CentrePiece::left, 0, angle, radius, line};
    }
    // Each piece kept is driven at once, so the turtle stands at the end of what is in out. A
    // caller must not follow these pieces again.
    void add(const CentrePiece& p, std::vector<CentrePiece>& out) {
        if (p.kind == CentrePiece::straight ? p.length <= 0 : p.angle <= 0) return;
        out.push_back(p);
        follow(p);
    }
    // A bend to the heading (degrees) on the side given; none when it is
    // within a rounding of the heading now.
    void turn_to(double heading, int side, std::int64_t radius, long line, std::vector<CentrePiece>& out) {
        std::int64_t target = std::llround(std::fmod(heading, 360.0) * 1000.0);
        // The double remainder brings any difference into 0 up to 360 degrees, whatever its sign
        // or number of whole turns: from 10 to 350 on the left gives -340, then 20. A turn of 0 is
        // dropped by add.
        std::int64_t turn = ((side * (target - turtle_.heading)) % 360000 + 360000) % 360000;
        if (turn > 355000) return;   // a rounding short of none
        add(bend_piece(side > 0, turn, radius, line), out);
    }
    bool straight_to(double tx, double ty, long line, std::vector<CentrePiece>& out) {
        double s, c;
        cr_sincos(turtle_.heading / 1000.0 * (pi / 180.0), &s, &c);
        // Only the part of the remaining way that lies along the heading is driven. What the
        // rounded heading leaves to the side is not made up, so the way ends within a rounding of
        // the point.
        double length = (tx - turtle_.x / 1000.0) * s + (ty - turtle_.y / 1000.0) * c;
        add(straight_piece(static_cast<std::int64_t>(std::llround(length * 1000.0)), line), out);
        return true;
    }

    Turtle turtle_;
};

struct Segment {
    std::int64_t x1, y1, x2, y2;   // hundredths
    long line;   // the centre line's line that made it
};

// Tells on which side of the line from a to b the point p lies: 1 for left, -1 for right, 0 for on
// it. The products are taken in 128 bits so that long differences cannot overflow.
std::int64_t orient(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by, std::int64_t px,
                    std::int64_t py) {
    __int128 v = static_cast<__int128>(bx - ax) * (py - ay) - static_cast<__int128>(by - ay) * (px - ax);
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Tests only the box round the wall, so it means "on the wall" just for a point already known to
// be on its line.
bool on(const Segment& s, std::int64_t px, std::int64_t py) {
    return std::min(s.x1, s.x2) <= px && px <= std::max(s.x1, s.x2) && std::min(s.y1, s.y2) <= py &&
           py <= std::max(s.y1, s.y2);
}

// The two walls meet anywhere but at an end they share.
bool meet(const Segment& a, const Segment& b) {
    auto same = [](std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) { return x1 == x2 && y1 == y2; };
    bool shared = same(a.x1, a.y1, b.x1, b.y1) || same(a.x1, a.y1, b.x2, b.y2) || same(a.x2, a.y2, b.x1, b.y1) ||
                  same(a.x2, a.y2, b.x2, b.y2);
    std::int64_t o1 = orient(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1), o2 = orient(a.x1, a.y1, a.x2, a.y2, b.x2, b.y2);
    std::int64_t o3 = orient(b.x1, b.y1, b.x2, b.y2, a.x1, a.y1), o4 = orient(b.x1, b.y1, b.x2, b.y2, a.x2, a.y2);
    // Two walls in line, end to end, each hold only the shared end, which counts 2. From (0, 0) to
    // (10, 0) and back to (4, 0) counts 3, as the second wall's far end lies on the first.
    if (shared) {
        // Neighbours: only a fold back along the same line is a fault.
        return o1 == 0 && o2 == 0 &&
               (on(a, b.x1, b.y1) + on(a, b.x2, b.y2) + on(b, a.x1, a.y1) + on(b, a.x2, a.y2)) > 2;
    }
    // The ends of each wall lie on different sides of the other. The tests after this one catch an
    // end that lies on the other wall, and walls that overlap along one line.
    if (o1 != o2 && o3 != o4) return true;
    return (o1 == 0 && on(a, b.x1, b.y1)) || (o2 == 0 && on(a, b.x2, b.y2)) || (o3 == 0 && on(b, a.x1, a.y1)) ||
           (o4 == 0 && on(b, a.x2, a.y2));
}

// The first two walls that meet, by cells of 16 units round their boxes;
// walls covering many cells are tried against all.
bool first_meeting(const std::vector<Segment>& walls, std::size_t& a, std::size_t& b) {
    // Two walls that meet have a point in common, and its cell is in both their boxes, so
    // comparing walls within a cell misses no pair.
    std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::size_t>> cells;
    std::vector<std::size_t> wide;
    // Rounds down on both sides of zero, where plain division would round towards it: -1 falls in
    // cell -1, not in cell 0 beside 1.
    auto at = [](std::int64_t v) { return v >= 0 ? v / cell : -((-v + cell - 1) / cell); };
    for (std::size_t i = 0; i < walls.size(); ++i) {
        const Segment& s = walls[i];
        std::int64_t c0 = at(std::min(s.x1, s.x2)), c1 = at(std::max(s.x1, s.x2));
        std::int64_t r0 = at(std::min(s.y1, s.y2)), r1 = at(std::max(s.y1, s.y2));
        // A wall of 1000 units along an axis touches at most 64 cells, but a slanting one has a
        // whole box of them, which would fill the map.
        if ((c1 - c0 + 1) * (r1 - r0 + 1) > 64) {
            wide.push_back(i);
            continue;
        }
        for (std::int64_t c = c0; c <= c1; ++c)
            for (std::int64_t r = r0; r <= r1; ++r) cells[{c, r}].push_back(i);
    }
    // A pair past the end stands for none found. Keeping the smallest pair makes the answer
    // independent of the order the cells are gone through, and comparing before meet saves the
    // work for pairs that could not win.
    std::pair<std::size_t, std::size_t> best{walls.size(), walls.size()};
    auto test = [&](std::size_t i, std::size_t j) {
        if (i == j) return;
        std::pair<std::size_t, std::size_t> p{std::min(i, j), std::max(i, j)};
        if (p < best && meet(walls[i], walls[j])) best = p;
    };
    for (auto& c : cells)
        for (std::size_t x = 0; x < c.second.size(); ++x)
            for (std::size_t y = x + 1; y < c.second.size(); ++y) test(c.second[x], c.second[y]);
    for (std::size_t i : wide)
        for (std::size_t j = 0; j < walls.size(); ++j) test(i, j);
    a = best.first, b = best.second;
    return a < walls.size();
}

double distance_to_start(const Segment& s) {
    double x1 = s.x1 / 100.0, y1 = s.y1 / 100.0, x2 = s.x2 / 100.0, y2 = s.y2 / 100.0;
    double dx = x2 - x1, dy = y2 - y1, px = -x1, py = 1.0 - y1;
    // t is how far along the wall the nearest point lies, held to 0 to 1 so that it stays between
    // the ends. For a wall from (-5, 3) to (5, 3) it is 50 / 100 = 0.5, and the distance is 2.
    double len2 = dx * dx + dy * dy, t = len2 > 0 ? (px * dx + py * dy) / len2 : 0.0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::sqrt((px - t * dx) * (px - t * dx) + (py - t * dy) * (py - t * dy));
}

}   // namespace

bool read_centre_line(const std::string& text, const std::string& name, CentreLine& out, std::string& error) {
    out = CentreLine{};
    long number = 0;
    std::int64_t radius = 0;   // the points' bends
    // Holds one pen or none: it needs half the width, which is not known until its line has been
    // read.
    std::vector<PointPen> pen;   // the pose, from the first piece on
    auto pieces_from = [&](std::size_t at) {
        // A new pen has driven nothing yet, so it starts from the first piece whatever the caller
        // asked for.
        if (pen.empty()) pen.emplace_back(out.width / 2), at = 0;
        for (std::size_t k = at; k < out.pieces.size(); ++k) pen[0].follow(out.pieces[k]);
    };
    std::size_t at = 0;
    auto fault = [&](const std::string& what) {
        error = name + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        std::vector<std::string> w = words_of(line);
        // Blank and comment lines have been counted by now, so the numbers in faults match the
        // file's own lines.
        if (w.empty()) continue;
        const std::string& what = w[0];
        if (what == "width") {
            std::int64_t v;
            if (out.width) return fault("a second width; the way has one width, given once");
            if (w.size() != 2 || !thousandths(w[1], v) || v < 6 * U || v > 100 * U)
                return fault("'width' takes the way's width, 6 to 100 units: width 10");
            out.width = v;
        } else if (what == "texture") {
            CentreTexture t{w.size() > 1 ? w[1] : "", 0, 0, 0, 0, number};
            if (out.textures.size() == 2) return fault("a third texture; there is one for each side, left then right");
            if (w.size() != 6 || !whole(w[2], 319, t.xa) || !whole(w[3], 199, t.ya) || !whole(w[4], 319, t.xb) ||
                !whole(w[5], 199, t.yb))
                return fault(
                    "'texture' takes a picture and the corners of a rectangle in it, x 0 to 319 "
                    "and y 0 "
                    "to 199: texture walls.pcx 0 0 63 63");
            if (t.picture.size() > 40 || t.picture.find('/') != std::string::npos || t.picture[0] == '.')
                return fault(
                    "the picture must be a file beside the centre line, named in at most 40 "
                    "characters "
                    "and not starting with '.'");
            out.textures.push_back(t);
        } else if (what == "straight" || what == "left" || what == "right") {
            if (!out.width) return fault("the width comes first: width 10");
            if (out.pieces.size() == most_pieces) return fault("more than 2,000 pieces");
            CentrePiece p{
                what == "straight" ? CentrePiece::straight : (what == "left" ? CentrePiece::left : CentrePiece::right),
                0, 0, 0, number};
            if (p.kind == CentrePiece::straight) {
                if (w.size() != 2 || !thousandths(w[1], p.length) || p.length < U / 2 || p.length > most_length)
                    return fault("'straight' takes a length, 0.5 to 1000 units: straight 40");
            } else {
                // Half the width and 1 leaves the inner side of the bend a radius of at least 1
                // unit. For a width of 10 the least is 6.
                std::int64_t least = out.width / 2 + U;
                if (w.size() != 4 || !thousandths(w[1], p.angle) || p.angle <= 0 || p.angle > 360000 ||
                    w[2] != "radius" || !thousandths(w[3], p.radius) || p.radius > most_length)
                    return fault("'" + what + "' takes the degrees it turns, more than 0 and at most 360, and the " +
                                 "radius of its centre line: " + what + " 90 radius 12");
                if (p.radius < least)
                    return fault("radius " + units(p.radius) + " is too tight for a way " + units(out.width) +
                                 " wide: make it at least " + units(least) + " (half the width and 1)");
            }
            out.pieces.push_back(p);
            pieces_from(out.pieces.size() - 1);
        } else if (what == "radius") {
            std::int64_t least = out.width / 2 + U;
            if (!out.width) return fault("the width comes first: width 10");
            if (w.size() != 2 || !thousandths(w[1], radius) || radius > most_length)
                return fault(
                    "'radius' takes the radius of the bends to the points that follow, at most 1000: "
                    "radius 12");
            if (radius < least)
                return fault("radius " + units(radius) + " is too tight for a way " + units(out.width) +
                             " wide: make it at least " + units(least) + " (half the width and 1)");
        } else if (what == "to" || what == "close") {
            std::int64_t x = 0, y = 0;
            if (!radius) return fault("the bends' radius comes before the points: radius 12");
            if (what == "to" ? w.size() != 3 || !signed_thousandths(w[1], x) || !signed_thousandths(w[2], y)
                             : w.size() != 1)
                return fault(
                    what == "to"
                        ? "'to' takes the point the way goes on to, x and y, each -100000 to 100000: to 30 -12.5"
                        : "'close' takes nothing: close");
            // Makes sure there is a pen even when a point comes before any piece. The pieces made
            // below are driven by the pen itself, so they are put in the list without being
            // followed again.
            pieces_from(out.pieces.size());
            std::vector<CentrePiece> made;
            std::string why;
            if (what == "to" && !pen[0].to(x, y, radius, number, made, why)) return fault(why);
            if (what == "close") pen[0].close(radius, number, made);
            if (out.pieces.size() + made.size() > most_pieces) return fault("more than 2,000 pieces");
            out.pieces.insert(out.pieces.end(), made.begin(), made.end());
        } else {
            return fault("'" + what.substr(0, 40) +
                         "' is not a piece; a line is width, texture, straight, left, right, radius, to or "
                         "close (or a # comment)");
        }
    }
    number = std::max(number, 1L);
    if (!out.width) return fault("no width: the centre line starts with the way's width, as in 'width 10'");
    if (out.pieces.empty()) return fault("no pieces: add straights and bends that go round and back to the start");
    return true;
}

bool centre_line_track(const CentreLine& line, const std::string& name, MadeTrack& made, std::string& error) {
    made = MadeTrack{};
    const long last = line.pieces.back().line;
    auto fault = [&](long at, const std::string& what) {
        error = name + ":" + std::to_string(at) + ": " + what;
        return false;
    };
    const std::int64_t half = line.width / 2;
    std::int64_t count = 0;
    // The walls are counted by the same rule that bend uses, before any are made, so a track that
    // is too large is refused early.
    for (const CentrePiece& p : line.pieces)
        count +=
            p.kind == CentrePiece::straight ? 2 : chords(p.radius + half, p.angle) + chords(p.radius - half, p.angle);
    if (count > most_walls)
        return fault(last, "the track would have " + std::to_string(count) +
                               " walls, more than the 32,767 a track holds: shorten the bends");

    int left_tex = 1, right_tex = line.textures.size() == 1 ? 1 : 2;
    Turtle t(0, U, half);
    // Kept in step with the rings: each resize gives the points a piece has just added that
    // piece's line. The first point belongs to no piece, hence the 0.
    std::vector<long> left_made{0}, right_made{0};   // the piece line of each ring point
    for (const CentrePiece& p : line.pieces) {
        if (p.kind == CentrePiece::straight) t.straight(p.length, left_tex, right_tex);
        else bend(t, p.kind == CentrePiece::right ? p.angle : -p.angle, p.radius, left_tex, right_tex);
        left_made.resize(t.left.size(), p.line);
        right_made.resize(t.right.size(), p.line);
    }
    std::int64_t heading = ((t.heading % 360000) + 360000) % 360000;
    std::int64_t off = std::max(std::llabs(t.x), std::llabs(t.y - U));
    if (heading != 0 || off > 50) {
        std::int64_t turned = t.heading;
        return fault(last, "the centre line ends at (" + decimal(to_hundredths(t.x)) + ", " +
                               decimal(to_hundredths(t.y)) + ") facing " + units(heading) +
                               " degrees, not back at the start, (0, 1) facing 0: the bends must turn whole turns "
                               "in all (right less left, here " +
                               (turned < 0 ? "-" : "") + units(std::llabs(turned)) +
                               " degrees) and the straights must bring it back");
    }
    // Within 0.05 of the start: the rings close on their first points.
    t.left.back() = {t.left.front().x, t.left.front().y, t.left.back().tex};
    t.right.back() = {t.right.front().x, t.right.front().y, t.right.back().tex};

    std::vector<Segment> walls;
    for (const auto* ring : {&t.left, &t.right}) {
        const std::vector<long>& from = ring == &t.left ? left_made : right_made;
        for (std::size_t k = 1; k < ring->size(); ++k) {
            const Vertex &a = (*ring)[k - 1], &b = (*ring)[k];
            // Wall k runs from point k - 1 to point k and belongs to the piece that made its end.
            // It is rounded to hundredths before the checks, so they judge the very coordinates
            // that are written out, and a wall too short to survive the rounding is refused.
            Segment s{to_hundredths(a.x), to_hundredths(a.y), to_hundredths(b.x), to_hundredths(b.y), from[k]};
            if (s.x1 == s.x2 && s.y1 == s.y2) return fault(from[k], "a wall of this piece has no length");
            walls.push_back(s);
        }
    }
    std::size_t a, b;
    if (first_meeting(walls, a, b)) {
        // Named at the later of the two lines, where the way runs into what was already there.
        long la = std::min(walls[a].line, walls[b].line), lb = std::max(walls[a].line, walls[b].line);
        return fault(lb, la == lb ? "the walls of this piece cross each other: make the bend wider"
                                  : "the walls of this piece cross those of line " + std::to_string(la) +
                                        ": a way must not run into itself (make it pass further off)");
    }
    // Only less than 3 is refused, so a way of the least width, 6, may have its own walls exactly
    // 3 to either side of the start.
    for (const Segment& s : walls)
        if (distance_to_start(s) < 3.0)
            return fault(s.line,
                         "a wall of this piece passes nearer the start (0, 1) than the camera rides behind "
                         "it, 3 units: make the way pass further off");

    std::string textures;
    if (line.textures.empty()) {
        textures = std::string(default_picture) + " 0 0 63 63\n" + default_picture + " 64 0 127 63\n";
    } else {
        for (const CentreTexture& x : line.textures)
            textures += x.picture + " " + std::to_string(x.xa) + " " + std::to_string(x.ya) + " " +
                        std::to_string(x.xb) + " " + std::to_string(x.yb) + "\n";
    }
    int tex_count = line.textures.size() == 1 ? 1 : 2;
    // The text holds the number of textures, a line for each, the number of walls, and a line for
    // each wall that ends in its texture's number, counted from 1.
    made.track = std::to_string(tex_count) + "\n" + textures + std::to_string(walls.size()) + "\n";
    for (std::size_t k = 0; k < walls.size(); ++k) {
        const Segment& s = walls[k];
        // The left ring's walls come first, one fewer than its points, so the index alone tells
        // the side.
        int tex = k < t.left.size() - 1 ? left_tex : right_tex;
        made.track += decimal(s.x1) + " " + decimal(s.y1) + " " + decimal(s.x2) + " " + decimal(s.y2) + " " +
                      std::to_string(tex) + "\n";
    }
    made.walls = static_cast<int>(walls.size());
    made.length = t.length;
    return true;
}
