// make_content: writes the game's default content into a directory:
//   track         the default circuit (texture lines, then wall lines)
//   hoverpad.pcx  the sprite sheet, five 45x65 frames in the top-left corner
//   walls1.pcx    brick, stone, metal and light-strip textures (64x64 tiles)
//   walls2.pcx    chequer, hazard-stripe and chevron textures (64x64 tiles)
//
// Everything is integer arithmetic (fixed-point trigonometry included) and a
// hash (tools/content_art.h), so every run on every machine writes the same bytes;
// tests/check_content.sh compares a fresh run with data/.
//
// Usage: make_content DIR

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "circuit.h"
#include "content_art.h"
#include "texture_lines.h"

const char* const generator_name = "make_content";

namespace {

// The track, built by a turtle in milli-units along a centre line. Each side
// is a closed ring of wall end points, walls running the way the hoverpad
// travels, so the chevrons point ahead on both sides.

enum Tex { brick = 1, stone, metal, lights, chequer, hazard, chevron };

const auto& textures = default_tiles;
constexpr int texture_count = sizeof(textures) / sizeof(textures[0]);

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
    ring_walls(t.left, walls);
    ring_walls(t.right, walls);
    return walls;
}

}   // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_content DIR\n");
        return 2;
    }
    const std::string dir = argv[1];

    Picture walls1, walls2, sheet = hoverpad_sheet();
    brick_tile(walls1, 0, 0);
    stone_tile(walls1, 64, 0);
    metal_tile(walls1, 128, 0);
    lights_tile(walls1, 192, 0);
    chequer_tile(walls2, 0, 0);
    hazard_tile(walls2, 64, 0);
    chevron_tile(walls2, 128, 0);

    std::int64_t length = 0;
    std::vector<Wall> walls = build_walls(&length);
    check_walls(walls, texture_count);
    std::string track = track_text(texture_lines_text(textures), walls);

    write_file(dir, "track", std::vector<std::uint8_t>(track.begin(), track.end()));
    write_file(dir, "hoverpad.pcx", pcx_bytes(sheet));
    write_file(dir, "walls1.pcx", pcx_bytes(walls1));
    write_file(dir, "walls2.pcx", pcx_bytes(walls2));
    std::printf(
        "make_content: wrote track (%d textures, %zu walls, circuit %lld units), hoverpad.pcx, "
        "walls1.pcx, walls2.pcx to %s\n",
        texture_count, walls.size(), static_cast<long long>(length / U), dir.c_str());
    return 0;
}
