// make_big_track: writes a full-size track for benchmarks and pinned runs:
// the most the game holds, 10 textures and 200 walls, in an arena round the
// start, with the awkward walls the ray test has to get right:
//   - walls with x2 = x1 (pillars, and walls on the lines x = 0 and
//     x = 0.8 sin(90 * 0.017453) that the centre and right probes run along
//     while the hoverpad heads along +y);
//   - walls whose two end points coincide, one of them on the line x = 0;
//   - the same wall twice, so two walls tie on every ray that meets them;
//   - sloped walls lying exactly on the line of a view ray of the first
//     frame (the hoverpad at rest at (0, 1), heading 0, the camera at
//     (0, -2)): slope and intercept as the loader computes them equal that
//     ray's dy / dx and y - mr * x bit for bit; one of them behind the camera;
//   - a sloped wall with an end point on x = 0, and a nearly upright one.
// The textures are cut from walls1.pcx and walls2.pcx of the default content
// in several sizes. Only the track file is written.
//
// The arena and the obstacles come from integer hashing, rounded to
// hundredths; the walls on the view rays come from the same sin and cos the
// game uses, written with 17 significant digits so they read back exactly.
//
// Usage: make_big_track DIR

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/camera.h"
#include "maths/trig.h"
#include "texture_lines.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "make_big_track: %s\n", what.c_str());
    std::exit(1);
}

// Ten textures: the seven 64x64 tiles, and three of other widths.
const TexLine textures[] = {
    default_tiles[0],
    default_tiles[1],
    default_tiles[2],
    default_tiles[3],
    default_tiles[4],
    default_tiles[5],
    default_tiles[6],
    {"walls1.pcx", 8, 0, 24, 63},
    {"walls2.pcx", 100, 10, 147, 40},
    {"walls1.pcx", 150, 0, 249, 63},
};
constexpr int texture_count = sizeof(textures) / sizeof(textures[0]);
constexpr int wall_count = 200;

struct Wall {
    double x1, y1, x2, y2;
    int tex;
    bool exact;   // written with 17 digits, else in hundredths
};

std::uint32_t hash2(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a * 0x9e3779b1u ^ (b + 0x7f4a7c15u) * 0x85ebca77u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

// A whole number of hundredths in [lo, hi], from the hash of (stream, n).
long pick(std::uint32_t stream, std::uint32_t n, long lo, long hi) {
    return lo + static_cast<long>(hash2(stream, n) % static_cast<std::uint32_t>(hi - lo + 1));
}

double hundredths(long h) { return static_cast<double>(h) / 100.0; }
long to_hundredths(double v) { return std::lround(v * 100.0); }

// What the view computes for column offset i in the first frame.
void first_frame_ray(int i, double& x, double& y, double& dx, double& dy) {
    const Camera camera = camera_behind(start_pose);
    x = camera.x;
    y = camera.y;
    ray_direction_at(ray_offset_angle(i, 1), camera.heading, &dx, &dy);
}

// A wall from about s1 to about s2 along the ray of column offset i of the
// first frame whose slope and intercept, computed as the loader does,
// equal the ray's mr = dy / dx and br = y - mr * x exactly.
Wall on_first_frame_ray(int i, double s1, double s2, int tex) {
    double x, y, dx, dy;
    first_frame_ray(i, x, y, dx, dy);
    double mr = dy / dx;
    double br = y - mr * x;
    // Start points near s1: y1 on the line, nudged until the intercept holds.
    for (int k = 0; k < 4000; ++k) {
        double x1 = x + (s1 + 0.001 * k) * dx;
        double y1 = mr * x1 + br;
        for (int u = 0; u < 64; ++u) {
            double y1u = y1;
            for (int n = 0; n < u / 2; ++n) y1u = std::nextafter(y1u, (u & 1) ? 1e300 : -1e300);
            double x2 = x + s2 * dx;
            double y2 = mr * x2 + br;
            for (int v = 0; v < 400; ++v) {
                double y2v = y2;
                for (int n = 0; n < v / 2; ++n) y2v = std::nextafter(y2v, (v & 1) ? 1e300 : -1e300);
                double slope = (y2v - y1u) / (x2 - x1);
                double intercept = y1u - slope * x1;
                if (slope == mr && intercept == br) return {x1, y1u, x2, y2v, tex, true};
            }
        }
    }
    fail("no wall found on the ray of column " + std::to_string(i + 160));
}

std::vector<Wall> build_walls() {
    std::vector<Wall> walls;
    auto add = [&walls](long x1, long y1, long x2, long y2, int tex) {
        walls.push_back({hundredths(x1), hundredths(y1), hundredths(x2), hundredths(y2), tex, false});
    };

    // The arena: a 96-sided ring of radius 80 round (0, 30), a texture a side
    // in turn.
    const int ring = 96;
    std::vector<long> rx, ry;
    for (int k = 0; k < ring; ++k) {
        double a = 2.0 * 3.14159265358979323846 * k / ring;
        rx.push_back(to_hundredths(80.0 * cr_sin(a)));
        ry.push_back(to_hundredths(30.0 + 80.0 * cr_cos(a)));
    }
    for (int k = 0; k < ring; ++k) add(rx[k], ry[k], rx[(k + 1) % ring], ry[(k + 1) % ring], 1 + k % texture_count);

    // On the centre probe's line x = 0 while heading along +y: ahead, behind,
    // and one wall that is a single point.
    add(0, 3600, 0, 4000, 2);
    add(0, -1200, 0, -1600, 3);
    add(0, 3000, 0, 3000, 4);
    // On the right probe's line: the hoverpad driving along +y stops 1.6 short.
    {
        double px = start_pose.x + 0.8 * cr_sin((start_pose.heading + 90.0) * degree);
        walls.push_back({px, 16.0, px, 19.5, 5, true});
    }
    // Two more single points, off every probe line.
    add(500, 1000, 500, 1000, 6);
    add(-700, 2000, -700, 2000, 7);
    // The same walls twice: the first of each pair must win every tie.
    add(-1500, 2500, -900, 2800, 8);
    add(-1500, 2500, -900, 2800, 9);
    add(1200, -500, 1200, -900, 10);
    add(1200, -500, 1200, -900, 1);
    // On the lines of view rays of the first frame, ahead and behind.
    walls.push_back(on_first_frame_ray(-120, 20.0, 26.0, 2));
    walls.push_back(on_first_frame_ray(50, 12.0, 15.0, 3));
    walls.push_back(on_first_frame_ray(-10, -8.0, -5.0, 4));
    // A sloped wall ending on x = 0, one starting there, one nearly upright.
    add(-400, 5000, 0, 4800, 5);
    add(0, 5600, 600, 5900, 6);
    walls.push_back({20.0, 10.0, 20.000001, 13.0, 7, true});   // a slope of about 3 * 10^6

    // Pillars: squares with upright sides, away from the start.
    for (std::uint32_t n = 0; walls.size() + 4 <= 152; ++n) {
        long cx = pick(1, n, -6000, 6000), cy = pick(2, n, -3000, 9000), half = pick(3, n, 80, 200);
        long ox = cx, oy = cy - 3000;
        if (ox * ox + oy * oy > 6500L * 6500L) continue;   // inside the ring
        if (cx > -900 && cx < 900 && cy > -1800 && cy < 6200) continue;   // clear of the straight ahead
        int tex = 1 + static_cast<int>(n % texture_count);
        add(cx - half, cy - half, cx - half, cy + half, tex);
        add(cx - half, cy + half, cx + half, cy + half, tex);
        add(cx + half, cy + half, cx + half, cy - half, tex);
        add(cx + half, cy - half, cx - half, cy - half, tex);
    }
    // Loose sloped walls fill the rest.
    for (std::uint32_t n = 0; walls.size() < wall_count; ++n) {
        long cx = pick(4, n, -6500, 6500), cy = pick(5, n, -3500, 9500);
        long len = pick(6, n, 200, 1200), dir = pick(7, n, 0, 35999);
        long ox = cx, oy = cy - 3000;
        if (ox * ox + oy * oy > 6800L * 6800L) continue;
        if (cx > -600 && cx < 600 && cy > -1000 && cy < 1200) continue;   // clear of the start
        double a = hundredths(dir) * 3.14159265358979323846 / 180.0;
        long hx = to_hundredths(0.5 * hundredths(len) * cr_sin(a));
        long hy = to_hundredths(0.5 * hundredths(len) * cr_cos(a));
        if (hx == 0) continue;   // sloped ones only here
        add(cx - hx, cy - hy, cx + hx, cy + hy, 1 + static_cast<int>((n * 7) % texture_count));
    }
    return walls;
}

std::string number(const Wall& w, double v) {
    char buf[40];
    if (w.exact) std::snprintf(buf, sizeof buf, "%.17g", v);
    else std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    if (!w.exact) {   // 12.50 -> 12.5, 3.00 -> 3
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
        if (s == "-0") s = "0";
    }
    if (std::strtod(s.c_str(), nullptr) != v) fail("a wall end does not read back: " + s);
    return s;
}

std::string track_text(const std::vector<Wall>& walls) {
    if (walls.size() != wall_count) fail("not 200 walls");
    bool used[texture_count + 1] = {};
    std::string out = texture_lines_text(textures);
    out += std::to_string(walls.size()) + "\n";
    for (const Wall& w : walls) {
        if (w.tex < 1 || w.tex > texture_count) fail("a texture number out of range");
        used[w.tex] = true;
        for (double v : {w.x1, w.y1, w.x2, w.y2})
            if (!std::isfinite(v)) fail("a wall end that is not finite");
        std::string line = number(w, w.x1) + " " + number(w, w.y1) + " " + number(w, w.x2) + " " + number(w, w.y2) +
                           " " + std::to_string(w.tex) + "\n";
        // The loader reads lines into 100 bytes.
        if (line.size() > 99) fail("a track line longer than 99 characters");
        out += line;
    }
    for (int i = 1; i <= texture_count; ++i)
        if (!used[i]) fail("texture " + std::to_string(i) + " is not used");
    return out;
}

}   // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_big_track DIR\n");
        return 2;
    }
    std::string path = std::string(argv[1]) + "/track";
    std::string text = track_text(build_walls());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) fail("cannot write " + path);
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0) ok = false;
    if (!ok) fail("cannot write " + path);
    std::printf("make_big_track: wrote %s (%d textures, %d walls)\n", path.c_str(), texture_count, wall_count);
    return 0;
}
