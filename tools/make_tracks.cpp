// make_tracks: writes the installed tracks, each into a directory of its own:
//   DIR/NAME/track         the circuit (texture lines, then wall lines)
//   DIR/NAME/NAME.pcx      its wall tiles, 64x64 each along the top row
//   DIR/NAME/hoverpad.pcx  the sprite sheet, as in the default content
//   DIR/NAME/description   one line saying what the track is like
//
//   speedway   a fast oval: two long straights and two wide bends
//   docklands  a tight street circuit of square corners, a dog-leg and two chicanes
//   moorland   a long course whose two open stretches have posts to weave through
//   crossover  a figure of eight that crosses itself at an open crossroads
//
// Integer arithmetic only (tools/content_art.h), so every run writes the same
// bytes; the tracks_reproducible test compares a fresh run with tracks/.
//
// Usage: make_tracks DIR

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "circuit.h"
#include "content_art.h"
#include "texture_lines.h"
#include "track_tiles.h"

const char* const generator_name = "make_tracks";

namespace {

struct Made {
    std::string texture_lines;
    std::vector<Wall> walls;
    Picture tiles;
    std::int64_t length = 0;   // centre line, milli-units
};

// The walls of both sides of a turtle's drive, which must have turned by
// 'turn' millidegrees in all.
void side_walls(const Turtle& t, std::int64_t turn, std::vector<Wall>& walls) {
    if (t.heading != turn) fail("a circuit turns by " + std::to_string(t.heading) + " millidegrees");
    ring_walls(t.left, walls);
    ring_walls(t.right, walls);
}

// A square post of side 2 centred on (x, y) in milli-units.
void post(std::vector<Wall>& walls, std::int64_t x, std::int64_t y, int tex) {
    std::int64_t x0 = to_hundredths(x) - 100, y0 = to_hundredths(y) - 100, x1 = x0 + 200, y1 = y0 + 200;
    walls.push_back({x0, y0, x1, y0, tex});
    walls.push_back({x1, y0, x1, y1, tex});
    walls.push_back({x1, y1, x0, y1, tex});
    walls.push_back({x0, y1, x0, y0, tex});
}

// A picture of 64x64 tiles side by side along its top row, texture k + 1
// being tile k.
Made tile_row(const char* file, std::initializer_list<void (*)(Picture&, int, int)> tiles) {
    Made m;
    std::vector<TexLine> lines;
    int x = 0;
    for (auto draw : tiles) {
        draw(m.tiles, x, 0);
        lines.push_back({file, x, 0, x + tile - 1, tile - 1});
        x += tile;
    }
    m.texture_lines = texture_lines_text(lines.data(), lines.size());
    return m;
}

constexpr std::int64_t chord = 9 * U / 2;

Made speedway() {
    enum { concrete = 1, tyres, advert, gate, arrows };
    Made m = tile_row("speedway.pcx", {concrete_tile, tyre_tile, advert_tile, chequer_tile, chevron_tile});

    // Right-handers only: the left side is the outside, concrete, the inside tyres.
    Turtle t(0, -60 * U, 7 * U);
    t.straight(64 * U, concrete, tyres);
    t.straight(9 * U, gate, gate);
    t.straight(77 * U, concrete, tyres);
    t.arc(180000, 35 * U, arrows, tyres, chord, chord);
    t.straight(50 * U, advert, tyres);
    t.straight(50 * U, concrete, tyres);
    t.straight(50 * U, advert, tyres);
    t.arc(180000, 35 * U, arrows, tyres, chord, chord);
    side_walls(t, 360000, m.walls);
    m.length = t.length;
    return m;
}

Made docklands() {
    enum { sheds = 1, barrier, kerb, gate, stripes };
    Made m = tile_row("docklands.pcx", {warehouse_tile, armco_tile, kerb_tile, chequer_tile, hazard_tile});

    // Nine units wide between the sheds; corners of radius 7 with a barrier
    // on the outside and kerbs on the inside; chicanes in hazard stripes.
    const std::int64_t r = 7 * U, rc = 8 * U, c = 3 * U;
    Turtle t(0, -30 * U, 9 * U / 2);
    t.straight(34 * U, sheds, barrier);
    t.straight(6 * U, gate, gate);
    t.straight(20 * U, sheds, barrier);
    t.arc(90000, r, barrier, kerb, chord, chord);
    t.straight(20 * U, sheds, sheds);
    t.arc(-45000, rc, stripes, stripes, c, c);
    t.arc(90000, rc, stripes, stripes, c, c);
    t.arc(-45000, rc, stripes, stripes, c, c);
    t.straight(16 * U, sheds, barrier);
    t.arc(90000, r, barrier, kerb, chord, chord);
    t.straight(20 * U, sheds, sheds);
    t.arc(-90000, r, kerb, barrier, chord, chord);   // the dog-leg
    t.straight(14 * U, sheds, sheds);
    t.arc(90000, r, barrier, kerb, chord, chord);
    t.straight(10 * U, sheds, sheds);
    t.arc(45000, rc, stripes, stripes, c, c);
    t.arc(-90000, rc, stripes, stripes, c, c);
    t.arc(45000, rc, stripes, stripes, c, c);
    t.straight_to_y(-45 * U, barrier, sheds);
    t.arc(90000, r, barrier, kerb, chord, chord);
    t.straight_to_x(r, sheds, barrier);
    t.arc(90000, r, barrier, kerb, chord, chord);
    t.straight_to_y(-30 * U, sheds, barrier);
    side_walls(t, 360000, m.walls);
    m.length = t.length;
    return m;
}

Made moorland() {
    enum { stone = 1, hedge, pole, gate, arrows };
    Made m = tile_row("moorland.pcx", {drystone_tile, hedge_tile, post_tile, chequer_tile, chevron_tile});

    // A lane of 12 between dry-stone walls opens twice to 30 between hedges,
    // with six posts in a slalom down the middle of each open stretch.
    const std::int64_t lane = 6 * U, open = 15 * U, r = 30 * U, c = 6 * U;
    std::vector<std::int64_t> posts;   // x, y pairs
    Turtle t(0, -30 * U, lane);
    auto open_stretch = [&]() {
        t.half_width = open;
        t.straight(15 * U, hedge, hedge);
        std::int64_t s = sin_q30(t.heading), k = cos_q30(t.heading);
        for (int i = 0; i < 6; ++i) {
            std::int64_t along = (6 + 16 * i) * U, aside = (i & 1) ? 5 * U : -5 * U;
            posts.push_back(t.x + mul_q30(along, s) + mul_q30(aside, k));
            posts.push_back(t.y + mul_q30(along, k) - mul_q30(aside, s));
        }
        t.straight(100 * U, hedge, hedge);
        t.half_width = lane;
        t.straight(15 * U, hedge, hedge);
    };
    t.straight(34 * U, stone, stone);
    t.straight(9 * U, gate, gate);
    t.straight(20 * U, stone, stone);
    open_stretch();
    t.arc(90000, r, arrows, stone, c, c);
    t.straight(30 * U, stone, stone);
    t.arc(-45000, 40 * U, stone, arrows, c, c);
    t.arc(45000, 40 * U, arrows, stone, c, c);
    t.straight(30 * U, stone, stone);
    t.arc(90000, r, arrows, stone, c, c);
    open_stretch();
    t.straight_to_y(-70 * U, stone, stone);
    t.arc(90000, r, arrows, stone, c, c);
    t.straight_to_x(r, stone, stone);
    t.arc(90000, r, arrows, stone, c, c);
    t.straight_to_y(-30 * U, stone, stone);
    side_walls(t, 360000, m.walls);
    for (std::size_t i = 0; i < posts.size(); i += 2) post(m.walls, posts[i], posts[i + 1], pole);
    m.length = t.length;
    return m;
}

Made crossover() {
    enum { neon = 1, towers, gate, arrows };
    Made m = tile_row("crossover.pcx", {neon_tile, tower_tile, chequer_tile, chevron_tile});

    // North through the crossroads at (0, 20), three quarters of a circle to
    // the left, east through the crossroads, three quarters to the right and
    // home: the two straights meet square, and the 12x12 crossroads between
    // (-6, 14) and (6, 26) has no walls of its own.
    const std::int64_t hw = 6 * U, r = 30 * U;
    Turtle t(0, -10 * U, hw);
    t.straight(14 * U, towers, towers);
    t.straight(6 * U, gate, gate);
    t.straight(4 * U, towers, towers);
    t.straight(2 * hw, neon, neon);
    t.straight(24 * U, towers, towers);
    t.arc(-270000, r, neon, arrows, 6 * U, chord);
    t.straight(24 * U, towers, towers);
    t.straight(2 * hw, neon, neon);
    t.straight(24 * U, towers, towers);
    t.arc(270000, r, arrows, neon, chord, 6 * U);
    std::vector<Wall> sides;
    side_walls(t, 0, sides);
    auto in_crossroads = [](std::int64_t x, std::int64_t y) { return x >= -600 && x <= 600 && y >= 1400 && y <= 2600; };
    for (const Wall& w : sides)
        if (!(in_crossroads(w.x1, w.y1) && in_crossroads(w.x2, w.y2))) m.walls.push_back(w);
    m.length = t.length;
    return m;
}

struct Track {
    const char* name;
    const char* description;
    Made (*make)();
};

const Track tracks[] = {
    {"speedway", "a fast oval: two long straights and two wide bends", speedway},
    {"docklands", "a tight street circuit: square corners, a dog-leg and two chicanes", docklands},
    {"moorland", "a long course: two open stretches with posts to weave through", moorland},
    {"crossover", "a figure of eight that crosses itself at an open crossroads", crossover},
};

void make_dir(const std::string& path) {
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) fail("cannot make " + path);
}

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

}   // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_tracks DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    make_dir(dir);
    const std::vector<std::uint8_t> sheet = pcx_bytes(hoverpad_sheet());
    for (const Track& track : tracks) {
        Made m = track.make();
        int texture_count = 0;
        for (char ch : m.texture_lines) texture_count += ch == '\n';
        check_walls(m.walls, texture_count - 1);
        const std::string out = dir + "/" + track.name;
        make_dir(out);
        write_file(out, "track", bytes_of(track_text(m.texture_lines, m.walls)));
        write_file(out, (std::string(track.name) + ".pcx").c_str(), pcx_bytes(m.tiles));
        write_file(out, "hoverpad.pcx", sheet);
        write_file(out, "description", bytes_of(std::string(track.description) + "\n"));
        std::printf("make_tracks: %s: %d textures, %zu walls, %lld units round\n", track.name, texture_count - 1,
                    m.walls.size(), static_cast<long long>(m.length / U));
    }
    return 0;
}
