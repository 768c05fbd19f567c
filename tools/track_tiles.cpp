#include "track_tiles.h"

namespace {

// Calls draw(x, y) for every pixel of a tile and sets what it returns.
template <typename Draw>
void fill_tile(Picture& p, int ox, int oy, Draw draw) {
    for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile; ++x) p.set(ox + x, oy + y, draw(x, y));
}

}   // namespace

void concrete_tile(Picture& p, int ox, int oy) {
    fill_tile(p, ox, oy, [](int x, int y) {
        int n = grain(x, y, 11);
        std::uint8_t c = n < 40 ? rgb(3, 3, 3) : (n > 230 ? rgb(5, 5, 5) : rgb(4, 4, 4));
        if (y >= 24 && y < 40) {   // the sponsor band: blue with a white stripe
            c = (y == 31 || y == 32) ? rgb(5, 5, 5) : rgb(0, 1, 4);
            if (((x + 8) & 31) < 3 && y > 26 && y < 37) c = rgb(5, 4, 0);
        }
        if (y == 0) c = rgb(5, 5, 5);
        if (y == 1 || y == 23 || y == 40) c = rgb(2, 2, 2);
        if ((x & 31) == 31 && (y < 24 || y >= 40)) c = rgb(2, 2, 2);   // the joints between blocks
        if (y >= 60) c = rgb(2, 2, 2);
        return c;
    });
}

void tyre_tile(Picture& p, int ox, int oy) {
    fill_tile(p, ox, oy, [](int x, int y) {
        // Tyres stacked in columns of 16x16, every other column half a tyre lower.
        int col = x / 16, cx = x % 16 - 8, cy = (y + (col & 1) * 8) % 16 - 8;
        int d = cx * cx + cy * cy;
        std::uint8_t c = rgb(0, 0, 1);   // the gap between tyres
        if (d < 64) c = rgb(1, 1, 1);   // rubber
        if (d < 64 && cx + cy < -6 && d > 30) c = rgb(2, 2, 2);   // lit upper-left shoulder
        if (d < 12) c = rgb(0, 0, 0);   // the hole
        int row = (y + (col & 1) * 8) / 16;
        if (d >= 36 && d < 50 && ((row + col) & 1)) c = rgb(5, 5, 5);   // painted sidewalls
        return c;
    });
}

void advert_tile(Picture& p, int ox, int oy) {
    fill_tile(p, ox, oy, [](int x, int y) {
        std::uint8_t c = rgb(5, 4, 0);
        // a red disc logo and a row of block letters beside it
        int dx = x - 14, dy = y - 32;
        if (dx * dx + dy * dy < 100) c = rgb(5, 0, 0);
        if (dx * dx + dy * dy < 30) c = rgb(5, 5, 5);
        if (x >= 30 && x < 60 && y >= 26 && y < 38 && (x - 30) % 8 < 6 && !((x - 30) % 8 >= 2 && y > 29 && y < 35))
            c = rgb(1, 0, 0);
        if (y < 10 || y >= 54) c = rgb(1, 1, 2);
        if (y == 10 || y == 53) c = rgb(5, 5, 5);
        return c;
    });
}

void warehouse_tile(Picture& p, int ox, int oy) {
    fill_tile(p, ox, oy, [](int x, int y) {
        int n = grain(x, y, 12);
        int rib = x & 3;   // corrugated sheet: a lit edge, then shadow
        std::uint8_t c = rib == 0 ? rgb(2, 3, 3) : (rib == 3 ? rgb(1, 1, 2) : rgb(1, 2, 2));
        if (n < 24) c = rgb(3, 1, 0);   // rust
        if (y >= 14 && y < 26 && (x & 15) >= 3 && (x & 15) < 13) {   // a row of lit windows
            c = ((x + y) & 7) == 0 ? rgb(5, 5, 4) : rgb(4, 4, 2);
            if (y == 14 || (x & 15) == 3) c = rgb(0, 0, 1);
        }
        if (y < 3) c = rgb(1, 1, 1);
        if (y >= 56) c = rgb(2, 2, 2);
        return c;
    });
}

void armco_tile(Picture& p, int ox, int oy) {
    fill_tile(p, ox, oy, [](int x, int y) {
        int n = grain(x, y, 13);
        std::uint8_t c = n < 60 ? rgb(1, 2, 1) : rgb(1, 1, 1);   // the dark verge behind it
        if ((x & 31) >= 14 && (x & 31) < 18 && y >= 18) c = rgb(2, 2, 2);   // posts
        if (y >= 22 && y < 44) {   // the W-shaped steel beam: two ridges, lit from above
            int r = (y - 22) % 11;
            c = r < 2 ? rgb(5, 5, 5) : (r < 5 ? rgb(4, 4, 4) : (r < 9 ? rgb(3, 3, 3) : rgb(2, 2, 2)));
            if ((x & 31) == 16 && (r == 4 || r == 5)) c = rgb(1, 1, 1);   // the bolts
        }
        return c;
    });
}

void kerb_tile(Picture& p, int ox, int oy) {
    fill_tile(p, ox, oy, [](int x, int y) {
        bool red = ((x / 16) & 1) == 0;
        std::uint8_t c = red ? rgb(4, 0, 0) : rgb(5, 5, 5);
        if (y < 6) c = red ? rgb(5, 1, 1) : rgb(5, 5, 5);   // the rounded top, lit
        if ((x & 15) == 0) c = rgb(2, 2, 2);
        if (y >= 58) c = rgb(1, 1, 1);
        return c;
    });
}

void drystone_tile(Picture& p, int ox, int oy) {
    fill_tile(p, ox, oy, [](int x, int y) {
        // Courses of 8 rows; stones of uneven width from a hash of course and column.
        int course = y / 8, cy = y % 8;
        int shift = int(hash3(std::uint32_t(course), 5, 14) % 16);
        int sx = (x + shift) & 63, stone = sx / 12 + (sx >= 60 ? -1 : 0);
        int left = stone * 12;
        int n = grain(x, y, 14);
        std::uint32_t h = hash3(std::uint32_t(stone), std::uint32_t(course), 15);
        const std::uint8_t tones[4] = {rgb(2, 2, 1), rgb(3, 3, 2), rgb(2, 2, 2), rgb(3, 2, 1)};
        std::uint8_t c = tones[h % 4];
        if (cy == 0 || sx == left) c = shade(c, 1);
        if (cy == 7 || sx == left + 11 || sx == 63) c = rgb(0, 0, 0);
        else if (n < 30) c = shade(c, -1);
        if (y < 4) c = (n & 1) ? rgb(1, 2, 0) : rgb(1, 3, 1);   // moss along the top
        return c;
    });
}

void hedge_tile(Picture& p, int ox, int oy) {
    fill_tile(p, ox, oy, [](int x, int y) {
        int n = grain(x, y, 16), m = grain(x / 3, y / 3, 17);
        std::uint8_t c = m < 90 ? rgb(0, 2, 0) : (m < 200 ? rgb(1, 3, 0) : rgb(1, 4, 1));
        if (n < 30) c = rgb(0, 1, 0);
        if (n > 245) c = rgb(3, 4, 1);
        int top = 3 + int(hash3(std::uint32_t(x & 63), 0, 18) % 4);   // a ragged top edge
        if (y < top) c = rgb(0, 0, 0);
        if (y >= 60) c = rgb(1, 1, 0);
        return c;
    });
}

void post_tile(Picture& p, int ox, int oy) {
    fill_tile(p, ox, oy, [](int x, int y) {
        bool red = ((y / 8) & 1) == 0;
        std::uint8_t c = red ? rgb(4, 0, 0) : rgb(4, 4, 4);
        int across = x & 31;   // lit toward the middle of each face's half
        if (across > 10 && across < 20) c = shade(c, 1);
        if (across < 3 || across > 28) c = shade(c, -1);
        return c;
    });
}

void neon_tile(Picture& p, int ox, int oy) {
    fill_tile(p, ox, oy, [](int x, int y) {
        std::uint8_t c = grain(x, y, 19) < 20 ? rgb(0, 0, 2) : rgb(0, 0, 1);
        int gx = x & 15, gy = y & 15;
        if (gx == 0 || gy == 0) c = rgb(5, 0, 5);   // magenta grid
        else if (gx == 1 || gy == 1 || gx == 15 || gy == 15) c = rgb(2, 0, 3);   // its glow
        if (y >= 28 && y < 36) c = y == 31 || y == 32 ? rgb(5, 5, 5) : rgb(0, 5, 5);   // cyan band
        return c;
    });
}

void tower_tile(Picture& p, int ox, int oy) {
    fill_tile(p, ox, oy, [](int x, int y) {
        std::uint8_t c = rgb(1, 1, 1);
        int wx = x & 7, wy = y & 7;
        if (wx >= 2 && wx < 6 && wy >= 2 && wy < 6) {
            std::uint32_t h = hash3(std::uint32_t((x & 63) / 8), std::uint32_t(y / 8), 20);
            c = (h & 3) == 0 ? rgb(0, 0, 1) : ((h & 4) ? rgb(5, 5, 3) : rgb(3, 4, 5));   // some dark
        }
        if (y < 2) c = rgb(5, 0, 0);   // the warning lights along the roof
        return c;
    });
}
