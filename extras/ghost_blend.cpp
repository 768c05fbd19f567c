/*
 * Turns the blend into a table lookup: prepare mixes each of the 65,536 colour pairs and searches
 * the cube for the closest entry, and at() then only reads the result. prepare must run before
 * at(), whose table is empty until then.
 */
#include "extras/ghost_blend.h"

#include <cstring>

namespace {

// The game's colour cube in the palette (game/game.h).
constexpr int cube_first = 31, cube_last = 246;

}   // namespace

std::uint8_t nearest_cube_entry(const std::uint8_t (*dac)[3], int r4, int g4, int b4) {
    int best = cube_first;
    long best_d = -1;
    for (int j = cube_first; j <= cube_last; ++j) {
        const long dr = 4 * dac[j][0] - r4, dg = 4 * dac[j][1] - g4, db = 4 * dac[j][2] - b4;
        const long d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the earlier index on a tie; -1 means nothing is measured
        // yet.
        if (best_d < 0 || d < best_d) best = j, best_d = d;
    }
    return static_cast<std::uint8_t>(best);
}

void GhostBlend::prepare(const std::uint8_t (*dac)[3]) {
    // An empty table is tested too, since dac_ starts as zeros and an all-black DAC would match
    // it.
    if (!table_.empty() && std::memcmp(dac_, dac, sizeof dac_) == 0) return;
    std::memcpy(dac_, dac, sizeof dac_);
    table_.resize(256 * 256);
    outline_ = nearest_cube_entry(dac, 4 * ghost_tint[0], 4 * ghost_tint[1], 4 * ghost_tint[2]);
    // below / 2 + (sprite + tint) / 4, in quarters: exact in integers.
    for (int below = 0; below < 256; ++below)
        for (int sprite = 0; sprite < 256; ++sprite) {
            int mix[3];
            for (int c = 0; c < 3; ++c) mix[c] = 2 * dac[below][c] + dac[sprite][c] + ghost_tint[c];
            table_[static_cast<std::size_t>(below) << 8 | sprite] = nearest_cube_entry(dac, mix[0], mix[1], mix[2]);
        }
}
