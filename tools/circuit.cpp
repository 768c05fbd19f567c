/*
 * Turns the rings of side points a turtle leaves into the text of a track file. ring_walls
 * appends, so both rings can go into one vector, and check_walls must see that whole vector to
 * compare the two sides with each other. track_text does not repeat those checks, so it belongs
 * after them. A broken rule goes to fail, which prints the message and ends the program, so
 * nothing here returns an error.
 */
#include "circuit.h"

// Rounds to nearest with halves going up, also below zero: -15 gives q -1 and r -5, floored to -2
// and 5, so -1, while 15 gives 2.
std::int64_t to_hundredths(std::int64_t milli) {
    std::int64_t q = milli / 10, r = milli % 10;
    if (r < 0) r += 10, q -= 1;   // floor
    return r >= 5 ? q + 1 : q;
}

std::string decimal(std::int64_t h) {
    // The sign is taken apart first because -50 / 100 is 0 and would lose its minus.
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


void ring_walls(const std::vector<Vertex>& v, std::vector<Wall>& walls) {
    // the last point is the first again: the ring closes on it
    if (to_hundredths(v.back().x) != to_hundredths(v.front().x) ||
        to_hundredths(v.back().y) != to_hundredths(v.front().y))
        fail("the circuit does not close");
    for (std::size_t i = 1; i < v.size(); ++i) {
        // The last wall ends at vertex 0 itself, not its repeat. The first vertex's tex is never
        // read.
        std::size_t from = i - 1, to = (i + 1 == v.size()) ? 0 : i;
        walls.push_back({to_hundredths(v[from].x), to_hundredths(v[from].y), to_hundredths(v[to].x),
                         to_hundredths(v[to].y), v[i].tex});
    }
}

// Plain checks that keep the circuit drivable when someone edits it.
void check_walls(const std::vector<Wall>& walls, int texture_count) {
    if (walls.size() > 200) fail("more than 200 walls");
    // Textures count from 1, so slot 0 stays spare; w.tex must lie in 0..texture_count.
    std::vector<bool> used(texture_count + 1);
    for (const Wall& w : walls) {
        std::int64_t dx = w.x2 - w.x1, dy = w.y2 - w.y1;
        // This also keeps len2 above zero for the division below.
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
            // At a shared end orient gives 0, which would count as a crossing.
            if (share) continue;
            int o1 = orient(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1), o2 = orient(a.x1, a.y1, a.x2, a.y2, b.x2, b.y2);
            int o3 = orient(b.x1, b.y1, b.x2, b.y2, a.x1, a.y1), o4 = orient(b.x1, b.y1, b.x2, b.y2, a.x2, a.y2);
            // Each wall's ends must lie on opposite sides of the other, or on its line. Four zeros
            // mean one common line, as with distant pieces of one straight, and pass.
            if (o1 * o2 <= 0 && o3 * o4 <= 0 && (o1 != 0 || o2 != 0 || o3 != 0 || o4 != 0))
                fail("walls " + std::to_string(i + 1) + " and " + std::to_string(j + 1) + " cross");
        }
}

std::string track_text(const std::string& texture_lines, const std::vector<Wall>& walls) {
    std::string out = texture_lines;
    out += std::to_string(walls.size()) + "\n";
    for (const Wall& w : walls)
        out += decimal(w.x1) + " " + decimal(w.y1) + " " + decimal(w.x2) + " " + decimal(w.y2) + " " +
               std::to_string(w.tex) + "\n";
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i] == '\n') {
            // The count includes the newline.
            if (i + 1 - line_start > 99) fail("a track line longer than 99 characters");
            line_start = i + 1;
        }
    return out;
}
