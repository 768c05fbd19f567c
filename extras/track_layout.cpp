#include "extras/track_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

#include "common/loaded_wall.h"
#include "maths/trig.h"
#include "render/intersect.h"
#include "render/ray_search.h"
#include "render/wall_grid.h"

namespace {

constexpr double start_x = 0.0, start_y = 1.0;
constexpr double camera_behind = 3.0;   // the camera rides this far behind the hoverpad
constexpr double near_enough = 1000.0;   // a wall further than this from the start is out of sight
constexpr double keeps_clear = 1.6;   // the hoverpad stops this far short of what its probes meet
constexpr double probe_side = 0.8;   // its side probes run this far to either side of its centre
constexpr double first_step = 0.08;   // its speed after one frame of Up
constexpr double wide_gap = 4.0;   // a gap narrower than this is taken for a fault, not a way through
// Squares of distances beyond about 1.3e154 overflow; a wall end's
// distance can be twice its coordinate.
constexpr double far_out = 1e153;
constexpr double plan_reach = 65536;
constexpr double long_wall =
    100.0;   // longer than the walls of a track's lanes    // how far out the closure test lays out the plan

std::string format(const char* fmt, double a, double b = 0, double c = 0) {
    char text[400];
    std::snprintf(text, sizeof text, fmt, a, b, c);
    return text;
}

double segment_distance(const LayoutWall& w, double px, double py) {
    double dx = w.x2 - w.x1, dy = w.y2 - w.y1, qx = px - w.x1, qy = py - w.y1;
    double len2 = dx * dx + dy * dy, t = len2 > 0 ? (qx * dx + qy * dy) / len2 : 0.0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    double ex = qx - t * dx, ey = qy - t * dy;
    return std::sqrt(ex * ex + ey * ey);   // not hypot, whose last bit may differ between machines
}

double length(const LayoutWall& w) {
    double dx = w.x2 - w.x1, dy = w.y2 - w.y1;
    return std::sqrt(dx * dx + dy * dy);
}

double side(double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// The nearest point of wall o lies on the way on from wall w past its end
// (px, py), within 45 degrees: the wall goes on after a gap there.
bool ahead(const LayoutWall& w, double px, double py, const LayoutWall& o) {
    bool at_second = px == w.x2 && py == w.y2;
    double ox = at_second ? w.x2 - w.x1 : w.x1 - w.x2, oy = at_second ? w.y2 - w.y1 : w.y1 - w.y2;
    double dx = o.x2 - o.x1, dy = o.y2 - o.y1, qx = px - o.x1, qy = py - o.y1;
    double len2 = dx * dx + dy * dy, t = len2 > 0 ? (qx * dx + qy * dy) / len2 : 0.0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    double nx = o.x1 + t * dx - px, ny = o.y1 + t * dy - py;
    double along = ox * nx + oy * ny;
    return along > 0 && along * along >= 0.5 * (ox * ox + oy * oy) * (nx * nx + ny * ny);
}

// The two walls cross or touch: a wall end past another is no gap.
bool crossing(const LayoutWall& a, const LayoutWall& b) {
    double s1 = side(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1), s2 = side(a.x1, a.y1, a.x2, a.y2, b.x2, b.y2);
    double s3 = side(b.x1, b.y1, b.x2, b.y2, a.x1, a.y1), s4 = side(b.x1, b.y1, b.x2, b.y2, a.x2, a.y2);
    return s1 * s2 <= 0 && s3 * s4 <= 0 && !(s1 == 0 && s2 == 0);
}

std::string on_line(long line) { return "the wall on line " + std::to_string(line); }

class Layout {
public:
    Layout(const std::vector<LayoutWall>& walls, long count_line) : walls_(walls), count_line_(count_line) {
        // The records as the loader makes them, for the game's own ray test.
        for (const LayoutWall& w : walls) records_.push_back(loaded_wall(w.x1, w.y1, w.x2, w.y2));
    }

    std::vector<LayoutFinding> run() {
        if (walls_.empty()) return {};
        each_wall();
        same_walls();
        bool stuck = start_blocked();
        near_the_start(stuck);
        if (!stuck && nearest_ <= near_enough) closed_round_the_start();
        gaps_and_posts();
        overlaps();
        frame_cost();
        return std::move(found_);
    }

private:
    const std::vector<LayoutWall>& walls_;
    long count_line_;
    std::vector<Wall> records_;
    std::vector<LayoutFinding> found_;
    double nearest_ = INFINITY;
    std::vector<bool> told_near_;   // a wall already named for blocking the start

    void add(long line, const std::string& text) { found_.push_back({line, text}); }
    int count() const { return static_cast<int>(walls_.size()); }

    void each_wall() {
        for (const LayoutWall& w : walls_) {
            if (w.x1 == w.x2 && w.y1 == w.y2) add(w.line, "the wall has no length; its two ends are the same point");
            double most = std::max({std::fabs(w.x1), std::fabs(w.y1), std::fabs(w.x2), std::fabs(w.y2)});
            if (most > far_out)
                add(w.line, format("a wall end %g units out: the game squares distances, which overflow "
                                   "beyond "
                                   "about 1e154, and then the hoverpad drives through walls and stops against "
                                   "nothing; keep wall ends within a million units",
                                   most));
        }
    }

    void same_walls() {
        std::vector<std::tuple<double, double, double, double, long, int>> ends;
        for (const LayoutWall& w : walls_) {
            // The same wall either way round.
            bool flip = std::tie(w.x2, w.y2) < std::tie(w.x1, w.y1);
            ends.emplace_back(flip ? w.x2 : w.x1, flip ? w.y2 : w.y1, flip ? w.x1 : w.x2, flip ? w.y1 : w.y2, w.line,
                              w.tex);
        }
        std::sort(ends.begin(), ends.end());
        for (std::size_t i = 1; i < ends.size(); ++i) {
            auto& a = ends[i - 1];
            auto& b = ends[i];
            if (std::get<0>(a) != std::get<0>(b) || std::get<1>(a) != std::get<1>(b) ||
                std::get<2>(a) != std::get<2>(b) || std::get<3>(a) != std::get<3>(b))
                continue;
            std::string text = "the same wall as on line " + std::to_string(std::get<4>(a));
            if (std::get<5>(a) != std::get<5>(b))
                text += ", with another texture: line " + std::to_string(std::get<4>(a)) +
                        "'s shows (the lower wall number wins ties); remove one";
            add(std::get<4>(b), text);
        }
    }

    // The game's first step from the start at this heading, a frame of Up
    // (or Down) held: whether its probes let it go the whole step, and the
    // wall they met nearest.
    bool steps(const std::vector<int>& near, double heading, double speed, int* blocker) const {
        double h = heading * 0.017453;
        double dx = cr_sin(h) * speed, dy = cr_cos(h) * speed;
        double r = (heading + 90.0) * 0.017453, l = (heading + 270.0) * 0.017453;
        const double origins[3][2] = {
            {start_x, start_y},
            {start_x + probe_side * cr_sin(r), start_y + probe_side * cr_cos(r)},
            {start_x + probe_side * cr_sin(l), start_y + probe_side * cr_cos(l)},
        };
        double nearest = 100000.0;
        Point hit{0.0, 0.0};
        for (const auto& o : origins)
            for (int j : near) {
                double d = check_intersect(o[0], o[1], dx, dy, &records_[j], &hit);
                if (d > -1.0 && d < nearest) {
                    nearest = d;
                    if (blocker) *blocker = j;
                }
            }
        return std::sqrt(nearest) >= keeps_clear + first_step;
    }

    // A wall across the start, or along the gate through it: the hoverpad
    // stops where it stands. The game plays it, so it is a warning, said as
    // what it is.
    bool start_blocked() {
        told_near_.assign(walls_.size(), false);
        std::vector<int> near;
        for (int j = 0; j < count(); ++j) {
            double d = segment_distance(walls_[j], start_x, start_y);
            // What the probes can meet within a step lies this near; a
            // distance that does not compute is kept to be safe.
            if (!(d > probe_side + keeps_clear + 1.0)) near.push_back(j);
        }
        int blocker = -1;
        if (near.empty() || steps(near, 0.0, first_step, &blocker)) return false;
        bool moves = false;
        for (int heading = 0; heading < 360 && !moves; ++heading)
            moves = steps(near, heading, first_step, nullptr) || steps(near, heading, -first_step, nullptr);
        const LayoutWall& w = walls_[blocker];
        told_near_[blocker] = true;
        double d = segment_distance(w, start_x, start_y);
        if (!moves)
            add(w.line, format("the hoverpad cannot move: this wall passes %.2f units from the "
                               "start (0, 1), and "
                               "whichever way it faces or drives a wall is nearer than the 1.6 it "
                               "keeps; move the "
                               "wall (the start is always (0, 1) facing +y)",
                               d));
        else
            add(w.line, format("the hoverpad cannot drive ahead from the start: this wall passes "
                               "%.2f units from "
                               "(0, 1), within the 1.6 it keeps from what is ahead, and it has to "
                               "turn or reverse "
                               "first; move the wall (the start is always (0, 1) facing +y)",
                               d));
        return true;
    }

    void near_the_start(bool stuck) {
        for (int j = 0; j < count(); ++j) {
            double d = segment_distance(walls_[j], start_x, start_y);
            nearest_ = std::min(nearest_, d);
            if (d < camera_behind && !(stuck && told_near_[j]))
                add(walls_[j].line, format("the wall passes %.2f units from the start (0, 1), nearer than the "
                                           "camera 3 units behind it: it can fill the first view",
                                           d));
        }
        if (nearest_ > near_enough)
            add(count_line_, "no wall within 1,000 units of the start (0, 1); the game shows none");
    }

    // Ends of different walls that do not meet: the free ends, and for each
    // the nearest wall it does not touch. Posts: walls joined end to end
    // into something narrower than the probes are apart.
    void gaps_and_posts() {
        // Every end point with its wall, equal points side by side.
        struct End {
            double x, y;
            int wall;
        };
        std::vector<End> ends;
        for (int j = 0; j < count(); ++j) {
            const LayoutWall& w = walls_[j];
            ends.push_back({w.x1, w.y1, j});
            if (w.x1 != w.x2 || w.y1 != w.y2) ends.push_back({w.x2, w.y2, j});
        }
        std::sort(ends.begin(), ends.end(),
                  [](const End& a, const End& b) { return std::tie(a.x, a.y, a.wall) < std::tie(b.x, b.y, b.wall); });
        std::vector<int> parent(walls_.size());
        std::iota(parent.begin(), parent.end(), 0);
        auto root = [&parent](int j) {
            while (parent[j] != j) j = parent[j] = parent[parent[j]];
            return j;
        };
        struct Gap {
            int wall, other;
            double x, y, width;
        };
        std::vector<Gap> gaps;
        SegmentCells cells(walls_);
        for (std::size_t i = 0, k; i < ends.size(); i = k) {
            for (k = i + 1; k < ends.size() && ends[k].x == ends[i].x && ends[k].y == ends[i].y; ++k)
                parent[root(ends[k].wall)] = root(ends[i].wall);
            if (k - i != 1) continue;
            int j = ends[i].wall;
            double px = ends[i].x, py = ends[i].y;
            if (!(std::fabs(px) < 1e7 && std::fabs(py) < 1e7)) continue;
            Gap gap{j, -1, px, py, INFINITY};
            int touches = -1;
            cells.near(px, py, wide_gap, [&](int o) {
                if (o == j || touches >= 0) return;
                double d = segment_distance(walls_[o], px, py);
                if (d <= 1e-9 * (1.0 + std::fabs(px) + std::fabs(py))) touches = o;   // it ends on that wall
                else if (d < gap.width && ahead(walls_[j], px, py, walls_[o]) && !crossing(walls_[j], walls_[o]))
                    gap.width = d, gap.other = o;
            });
            if (touches >= 0) parent[root(j)] = root(touches);
            else if (gap.other >= 0 && gap.width < wide_gap) gaps.push_back(gap);
        }
        std::vector<int> size(walls_.size(), 0);
        for (int j = 0; j < count(); ++j) ++size[root(j)];

        // A gap in a wall: between two runs of walls, not loose walls
        // (clutter, a post) that end near others.
        std::set<std::pair<int, int>> told;
        for (const Gap& g : gaps) {
            if (size[root(g.wall)] < 2 || size[root(g.other)] < 2) continue;
            if (!told.insert(std::minmax(g.wall, g.other)).second) continue;
            std::string where = format("a gap of %.2f between this wall's end (%g, %g) and ", g.width, g.x, g.y) +
                                on_line(walls_[g.other].line);
            if (g.width <= keeps_clear)
                add(walls_[g.wall].line, where +
                                             ": too narrow for the hoverpad, which keeps 1.6 from walls, but "
                                             "the view shows through it; end the two walls at one point, or "
                                             "widen it to 4 or more");
            else
                add(walls_[g.wall].line, where +
                                             ": the hoverpad passes a gap over 1.6 at full speed when it meets "
                                             "it near its middle; end the two walls at one point if the wall "
                                             "is to be closed, or widen it to 4 or more for a way through");
        }

        // Posts: walls joined into something narrower than the probes are apart.
        struct Box {
            double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY, total = 0;
            int first = -1;
        };
        std::vector<Box> boxes(walls_.size());
        for (int j = 0; j < count(); ++j) {
            const LayoutWall& w = walls_[j];
            Box& b = boxes[root(j)];
            b.x0 = std::min({b.x0, w.x1, w.x2});
            b.x1 = std::max({b.x1, w.x1, w.x2});
            b.y0 = std::min({b.y0, w.y1, w.y2});
            b.y1 = std::max({b.y1, w.y1, w.y2});
            b.total += length(w);
            if (b.first < 0) b.first = j;
        }
        for (const Box& b : boxes) {
            double wide = std::max(b.x1 - b.x0, b.y1 - b.y0);
            if (b.first >= 0 && b.total > 0 && wide < probe_side)
                add(walls_[b.first].line,
                    format("a post %.2f wide: the hoverpad drives through a post narrower than 0.8 "
                           "when it "
                           "falls between its probes, which are 0.8 apart; make it 0.8 wide or more",
                           wide));
        }
    }

    // Walls on one line that overlap, with different textures: which one a
    // ray shows is decided by a tie or by rounding.
    void overlaps() {
        struct Along {
            double from, to;
            int wall;
        };
        std::map<std::tuple<int, long long, long long>, std::vector<Along>> lines;
        for (int j = 0; j < count(); ++j) {
            const LayoutWall& w = walls_[j];
            double len = length(w);
            double most = std::max({std::fabs(w.x1), std::fabs(w.y1), std::fabs(w.x2), std::fabs(w.y2)});
            if (!(len > 1e-6) || !(most < 1e9)) continue;
            double ux = (w.x2 - w.x1) / len, uy = (w.y2 - w.y1) / len;
            if (ux < 0 || (ux == 0 && uy < 0)) ux = -ux, uy = -uy;
            bool steep = std::fabs(uy) > std::fabs(ux);
            double lean = steep ? ux / uy : uy / ux;
            double offset = ux * w.y1 - uy * w.x1;
            double a = ux * w.x1 + uy * w.y1, b = ux * w.x2 + uy * w.y2;
            lines[{steep, std::llround(lean * 1e9), std::llround(offset * 1e6)}].push_back(
                {std::min(a, b), std::max(a, b), j});
        }
        for (auto& l : lines) {
            std::vector<Along>& v = l.second;
            if (v.size() < 2) continue;
            std::sort(v.begin(), v.end(), [](const Along& a, const Along& b) {
                return std::tie(a.from, a.wall) < std::tie(b.from, b.wall);
            });
            Along reach = v[0];
            for (std::size_t i = 1; i < v.size(); ++i) {
                const Along& a = v[i];
                double shared = std::min(a.to, reach.to) - a.from;
                const LayoutWall &w = walls_[a.wall], &o = walls_[reach.wall];
                bool same = a.from == reach.from && a.to == reach.to;   // told as the same wall
                if (shared > 1e-6 && w.tex != o.tex && !same) {
                    const LayoutWall& first = a.wall < reach.wall ? w : o;
                    const LayoutWall& second = a.wall < reach.wall ? o : w;
                    add(second.line, "overlaps " + on_line(first.line) +
                                         format(" for %.2f units, with another texture: where a ray meets both "
                                                "at one point line ",
                                                shared) +
                                         std::to_string(first.line) +
                                         "'s shows (the lower wall number wins ties), and rounding can show "
                                         "this "
                                         "one in columns; end one wall where the other begins");
                }
                if (a.to > reach.to) reach = a;
            }
        }
    }

    // From the start, can the hoverpad get out past every wall? The plan in
    // cells of 0.4 (coarser on a big track) with each wall's cells and
    // those next to them closed, so a way is open where about 1.6 is.
    void closed_round_the_start() {
        double x0 = start_x, x1 = start_x, y0 = start_y, y1 = start_y;
        auto clamp = [](double v) { return std::max(-plan_reach, std::min(plan_reach, v)); };
        for (const LayoutWall& w : walls_) {
            x0 = std::min({x0, clamp(w.x1), clamp(w.x2)});
            x1 = std::max({x1, clamp(w.x1), clamp(w.x2)});
            y0 = std::min({y0, clamp(w.y1), clamp(w.y2)});
            y1 = std::max({y1, clamp(w.y1), clamp(w.y2)});
        }
        x0 -= 4, y0 -= 4, x1 += 4, y1 += 4;
        double cell = std::max(0.4, std::max(x1 - x0, y1 - y0) / 2048);
        // Cells wider than the way the test looks for tell nothing (a plan
        // over about 3,000 units across).
        if (cell > keeps_clear) return;
        int columns = static_cast<int>((x1 - x0) / cell) + 2, rows = static_cast<int>((y1 - y0) / cell) + 2;
        // Too much to lay out (walls crossing and crossing the whole plan): not checked.
        double work = 0;
        for (const LayoutWall& w : walls_) work += std::min(length(w), 2 * (x1 - x0 + y1 - y0)) / cell + 2;
        if (!(work < 3e7)) return;

        std::vector<std::uint8_t> closed(static_cast<std::size_t>(columns) * rows, 0);
        auto index = [columns](int c, int r) { return static_cast<std::size_t>(r) * columns + c; };
        for (const LayoutWall& w : walls_) {
            // The wall clipped to the plan, walked in steps of half a cell.
            double ax = w.x1, ay = w.y1, bx = w.x2, by = w.y2;
            if (!clip(ax, ay, bx, by, x0, y0, x1, y1)) continue;
            int n = static_cast<int>(std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay)) / (cell / 2)) + 1;
            for (int k = 0; k <= n; ++k) {
                double t = static_cast<double>(k) / n;
                int c = static_cast<int>((ax + (bx - ax) * t - x0) / cell);
                int r = static_cast<int>((ay + (by - ay) * t - y0) / cell);
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        int cc = c + dc, rr = r + dr;
                        if (cc >= 0 && rr >= 0 && cc < columns && rr < rows) closed[index(cc, rr)] = 1;
                    }
            }
        }
        int sc = static_cast<int>((start_x - x0) / cell), sr = static_cast<int>((start_y - y0) / cell);
        if (closed[index(sc, sr)]) return;
        // From the start, each cell reached once, with the way it was reached.
        std::vector<std::uint8_t> from(closed.size(), 0);
        std::vector<std::size_t> queue{index(sc, sr)};
        from[queue[0]] = 5;
        const int step_c[4] = {1, -1, 0, 0}, step_r[4] = {0, 0, 1, -1};
        std::size_t out = SIZE_MAX;
        for (std::size_t q = 0; q < queue.size() && out == SIZE_MAX; ++q) {
            int c = static_cast<int>(queue[q] % columns), r = static_cast<int>(queue[q] / columns);
            for (int s = 0; s < 4; ++s) {
                int cc = c + step_c[s], rr = r + step_r[s];
                if (cc < 0 || rr < 0 || cc >= columns || rr >= rows) {
                    out = queue[q];
                    break;
                }
                std::size_t i = index(cc, rr);
                if (closed[i] || from[i]) continue;
                from[i] = static_cast<std::uint8_t>(s + 1);
                queue.push_back(i);
            }
        }
        if (out == SIZE_MAX) return;
        // The way back to the start; the gap is the last place on it that
        // passes next to a wall.
        std::size_t gap = out;
        bool beside = false;
        for (std::size_t i = out; from[i] != 5;) {
            int c = static_cast<int>(i % columns), r = static_cast<int>(i / columns);
            bool next_to = false;
            for (int s = 0; s < 4; ++s) {
                int cc = c + step_c[s], rr = r + step_r[s];
                next_to = next_to || (cc >= 0 && rr >= 0 && cc < columns && rr < rows && closed[index(cc, rr)]);
            }
            if (next_to && !beside) gap = i, beside = true;
            int s = from[i] - 1;
            i = index(c - step_c[s], r - step_r[s]);
        }
        double gx = x0 + (static_cast<double>(gap % columns) + 0.5) * cell;
        double gy = y0 + (static_cast<double>(gap / columns) + 0.5) * cell;
        int nearest = 0;
        for (int j = 1; j < count(); ++j)
            if (segment_distance(walls_[j], gx, gy) < segment_distance(walls_[nearest], gx, gy)) nearest = j;
        add(walls_[nearest].line, beside ? format("the walls do not close round the start: the "
                                                  "hoverpad can drive out past every wall, "
                                                  "through a way about 1.6 wide or more near "
                                                  "(%.1f, %.1f), by this wall; end each wall "
                                                  "where the next begins",
                                                  gx, gy)
                                         : format("the walls do not close round the start: the "
                                                  "hoverpad can drive away from them all, "
                                                  "towards (%.1f, %.1f) past this wall; make two "
                                                  "rings of walls round the way, each wall "
                                                  "ending where the next begins",
                                                  gx, gy));
    }

    // Liang-Barsky: the part of the segment inside the box, if any.
    static bool clip(double& ax, double& ay, double& bx, double& by, double x0, double y0, double x1, double y1) {
        if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return false;
        double t0 = 0, t1 = 1, dx = bx - ax, dy = by - ay;
        const double p[4] = {-dx, dx, -dy, dy}, q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0) {
                if (q[i] < 0) return false;
                continue;
            }
            double t = q[i] / p[i];
            if (!std::isfinite(t)) return false;
            if (p[i] < 0) t0 = std::max(t0, t);
            else t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
        double nax = ax + t0 * dx, nay = ay + t0 * dy;
        bx = ax + t1 * dx, by = ay + t1 * dy, ax = nax, ay = nay;
        return true;
    }

    // The game's own search through its grid, on every 8th ray of a frame
    // from the start facing each way, against the default track's frame:
    // about 1.0 million instructions, 186 walls by the batch (docs/speed.md).
    // A ray through the grid costs about 2,000, 100 more a cell walked and
    // 250 a wall tested (61 by callgrind, four times that in time: the walls
    // of a crowded cell miss the cache; the hard-case ring of 32,767 walls
    // measures 2,800 times the default track's frame by --timedemo, this
    // says 2,600); the rest of a frame 180,000.
    void frame_cost() {
        if (count() <= grid_from_walls) return;
        WallGrid grid;
        build_wall_grid(&grid, records_.data(), count());
        double rays = 0, tested = 0;
        int cast = 0;
        for (int heading = 0; heading < 360; heading += 90) {
            double h = heading * 0.017453;
            double cx = start_x - camera_behind * cr_sin(h), cy = start_y - camera_behind * cr_cos(h);
            for (int i = -160; i <= 159; i += 8) {
                double dx, dy;
                cr_sincos((i * 0.2 + heading) * 0.017453, &dx, &dy);
                GridHit hit = nearest_in_grid(&grid, cx, cy, dx, dy, 1.1, 1000000.0);
                GridWalk walk = last_grid_walk();
                // A ray the grid leaves to the batch tests every wall.
                double walls = hit.exact ? walk.walls : count();
                rays += 8 * (hit.exact ? 2000.0 + 100.0 * walk.cells + 250.0 * walk.walls : 13.0 * count());
                tested += walls;
                ++cast;
            }
        }
        double times = (180000.0 + rays / 4) / 1.0e6;
        if (times < 5) return;
        std::string text = format(
            "a frame from the start costs about %.0f times the default track's: each ray "
            "tests about %.0f walls",
            std::floor(times), tested / cast);
        // Walls past the grid are tested on every ray, however short: when
        // they are most of what a ray tests, their distance is the cause.
        std::vector<long> far;
        for (int j : grid.everywhere)
            if (reaches_past_the_grid(records_[j])) far.push_back(walls_[j].line);
        if (2.0 * far.size() >= tested / cast) {
            std::string lines;
            for (std::size_t i = 0; i < far.size() && i < 3; ++i)
                lines += (i ? i + 1 == far.size() ? " and " : ", " : "") + std::to_string(far[i]);
            if (far.size() > 3) lines += " and " + std::to_string(far.size() - 3) + " more";
            text += format(far.size() == 1 ? ", as %.0f wall has an end beyond %.0f in x or y (line "
                                           : ", as %.0f walls have an end beyond %.0f in x or y (lines ",
                           far.size(), wall_grid_limit) +
                    lines +
                    "): walls that far out are tested on every ray, wherever they are; bring their ends "
                    "within that, or leave out walls nobody sees";
            add(count_line_, text);
            return;
        }
        int longest = 0, many = 0;
        for (int j = 0; j < count(); ++j) {
            if (length(walls_[j]) > length(walls_[longest])) longest = j;
            if (length(walls_[j]) > long_wall) ++many;
        }
        if (many)
            text += format(", as %.0f walls are longer than 100 units (the longest, %g units, on line ", many,
                           length(walls_[longest])) +
                    std::to_string(walls_[longest].line) +
                    "), and every ray that passes near one tests them all; split long walls into "
                    "pieces of a few "
                    "units, or leave out walls nobody sees";
        else text += ", as the walls crowd its way; leave out walls nobody sees";
        add(count_line_, text);
    }

    // The walls by the cells of 4 units their boxes cover; walls covering
    // too many cells, or far out, are looked at from everywhere.
    class SegmentCells {
    public:
        explicit SegmentCells(const std::vector<LayoutWall>& walls) {
            for (int j = 0; j < static_cast<int>(walls.size()); ++j) {
                const LayoutWall& w = walls[j];
                double most = std::max({std::fabs(w.x1), std::fabs(w.y1), std::fabs(w.x2), std::fabs(w.y2)});
                if (!(most < 1e7)) {
                    everywhere_.push_back(j);
                    continue;
                }
                long c0 = cell(std::min(w.x1, w.x2)), c1 = cell(std::max(w.x1, w.x2));
                long r0 = cell(std::min(w.y1, w.y2)), r1 = cell(std::max(w.y1, w.y2));
                if ((c1 - c0 + 1) * (r1 - r0 + 1) > 256) {
                    everywhere_.push_back(j);
                    continue;
                }
                for (long r = r0; r <= r1; ++r)
                    for (long c = c0; c <= c1; ++c) cells_.push_back({key(c, r), j});
            }
            std::sort(cells_.begin(), cells_.end());
        }
        template <class Visit>
        void near(double x, double y, double radius, Visit visit) const {
            for (int j : everywhere_) visit(j);
            long c0 = cell(x - radius), c1 = cell(x + radius), r0 = cell(y - radius), r1 = cell(y + radius);
            for (long r = r0; r <= r1; ++r)
                for (long c = c0; c <= c1; ++c) {
                    auto it = std::lower_bound(cells_.begin(), cells_.end(), std::make_pair(key(c, r), -1));
                    for (; it != cells_.end() && it->first == key(c, r); ++it) visit(it->second);
                }
        }

    private:
        static constexpr double size = 4.0;
        std::vector<std::pair<std::int64_t, int>> cells_;
        std::vector<int> everywhere_;
        static long cell(double v) { return static_cast<long>(std::floor(v / size)); }
        static std::int64_t key(long c, long r) { return c * (std::int64_t(1) << 32) + r; }
    };
};

}   // namespace

std::vector<LayoutFinding> layout_findings(const std::vector<LayoutWall>& walls, long count_line) {
    return Layout(walls, count_line).run();
}
