/*
 * Changes the walls and textures of a track held in memory, one step a call, and works out where a
 * dragged point lands. The functions that change the track test all their conditions before they
 * write, so a false return leaves it untouched. For a drag, ends_at gives the list of ends,
 * snap_point finds the place with those ends left out, and move_ends puts them there. Walls are
 * known by index, so a split or a delete renumbers the walls after it and a list of WallEnd made
 * earlier no longer fits.
 */
#include "extras/editor_edits.h"

#include <cmath>

#include "assets/track.h"

namespace {

// Dividing by 1000 gives the double nearest the decimal, as strtod would read it. A half goes to
// the even neighbour in the default rounding mode: 0.0625 is 62.5 thousandths and becomes 0.062.
double thousandths(double v) { return std::nearbyint(v * 1000.0) / 1000.0; }

bool is_wall(const EditorTrack& track, int k) { return k >= 0 && k < static_cast<int>(track.walls.size()); }

PlanPoint end_of(const EditorWall& w, int end) { return end == 0 ? PlanPoint{w.x1, w.y1} : PlanPoint{w.x2, w.y2}; }

void set_end(EditorWall& w, int end, PlanPoint p) {
    if (end == 0) w.x1 = p.x, w.y1 = p.y;
    else w.x2 = p.x, w.y2 = p.y;
}

// Exact on purpose: ends a thousandth apart are not a joint.
bool same(PlanPoint a, PlanPoint b) { return a.x == b.x && a.y == b.y; }

}   // namespace

PlanPoint decimal_point(PlanPoint p) { return {thousandths(p.x), thousandths(p.y)}; }

std::vector<WallEnd> ends_at(const EditorTrack& track, int k, int end, bool joint) {
    if (!is_wall(track, k) || (end != 0 && end != 1)) return {};
    std::vector<WallEnd> ends{{k, end}};
    if (!joint) return ends;
    const PlanPoint at = end_of(track.walls[k], end);
    for (int w = 0; w < static_cast<int>(track.walls.size()); ++w)
        for (int e = 0; e < 2; ++e)
            if ((w != k || e != end) && same(end_of(track.walls[w], e), at)) ends.push_back({w, e});
    return ends;
}

PlanPoint snap_point(const EditorTrack& track, PlanPoint p, double grid, double reach,
                     const std::vector<WallEnd>& dragged) {
    // Squared distances save the root. An end exactly at reach still counts, and of two equally
    // near the later in the list wins.
    double best = reach * reach;
    bool found = false;
    PlanPoint nearest{};
    for (int w = 0; w < static_cast<int>(track.walls.size()); ++w)
        for (int e = 0; e < 2; ++e) {
            bool is_dragged = false;
            // A dragged end lies where the last move left it, so it would otherwise hold the point
            // back there.
            for (const WallEnd& d : dragged) is_dragged = is_dragged || (d.wall == w && d.end == e);
            if (is_dragged) continue;
            PlanPoint at = end_of(track.walls[w], e);
            double d = (at.x - p.x) * (at.x - p.x) + (at.y - p.y) * (at.y - p.y);
            if (d <= best) best = d, nearest = at, found = true;
        }
    if (found) return nearest;
    // Thousandths counted whole, then divided once: the nearest double to the decimal.
    const double step = std::nearbyint(grid * 1000.0);
    // With a grid of 0.25 the step is 250, and 1.3 gives 5.2 steps, rounded to 5, so 1.25. A grid
    // that rounds to no thousandths falls through to plain rounding.
    if (step >= 1.0)
        return {std::nearbyint(p.x * 1000.0 / step) * step / 1000.0,
                std::nearbyint(p.y * 1000.0 / step) * step / 1000.0};
    return decimal_point(p);
}

bool move_ends(EditorTrack& track, const std::vector<WallEnd>& ends, PlanPoint to) {
    if (!std::isfinite(to.x) || !std::isfinite(to.y)) return false;
    // Every end is checked before the first is moved, so a joint is never left half moved.
    for (const WallEnd& d : ends)
        if (!is_wall(track, d.wall) || (d.end != 0 && d.end != 1)) return false;
    for (const WallEnd& d : ends) set_end(track.walls[d.wall], d.end, to);
    return true;
}

bool add_wall(EditorTrack& track, const EditorWall& wall) {
    if (static_cast<long>(track.walls.size()) >= track_limits().walls) return false;
    if (wall.tex < 1 || wall.tex > static_cast<int>(track.textures.size())) return false;
    for (double e : {wall.x1, wall.y1, wall.x2, wall.y2})
        if (!std::isfinite(e)) return false;
    track.walls.push_back(wall);
    return true;
}

bool split_wall(EditorTrack& track, int k, PlanPoint at) {
    if (!is_wall(track, k) || static_cast<long>(track.walls.size()) >= track_limits().walls) return false;
    EditorWall first = track.walls[k];
    // A split at an end would make a wall of no length.
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || same(at, end_of(first, 0)) || same(at, end_of(first, 1)))
        return false;
    EditorWall second = first;
    set_end(first, 1, at);
    set_end(second, 0, at);
    track.walls[k] = first;
    track.walls.insert(track.walls.begin() + k + 1, second);
    return true;
}

bool delete_wall(EditorTrack& track, int k) {
    if (!is_wall(track, k)) return false;
    track.walls.erase(track.walls.begin() + k);
    return true;
}

bool set_wall_texture(EditorTrack& track, int k, int tex) {
    if (!is_wall(track, k) || tex < 1 || tex > static_cast<int>(track.textures.size())) return false;
    track.walls[k].tex = tex;
    return true;
}

bool add_texture(EditorTrack& track, const EditorTexture& texture) {
    if (static_cast<int>(track.textures.size()) >= track_limits().textures) return false;
    if (texture.picture.empty() || texture.picture.size() > 60) return false;
    for (char c : texture.picture)
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\0') return false;
    const long* c = texture.corner;
    // Even places of corner are x, odd ones y.
    for (int i = 0; i < 4; ++i)
        if (c[i] < 0 || c[i] > (i % 2 == 0 ? 319 : 199)) return false;
    track.textures.push_back(texture);
    return true;
}
