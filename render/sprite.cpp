/*
 * Draws textures into an 8-bit picture, either unscaled at a given spot or as billboards sized by
 * their distance from a camera. A billboard goes from its distance and angle to a screen rectangle
 * with a depth, and then to a row drawer that hides columns by the depth row and blends eight
 * pixels at a time. Source value 0 is transparent on both paths. Sizes that the row drawer does
 * not take go to the stepped routines instead.
 */
#include "render/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "display/video.h"
#include "maths/trig.h"
#include "render/intersect.h"
#include "render/sprite_stepped.h"
#include "render/to_int16.h"

void draw_texmap(Texture* sprite, std::int16_t x, std::int16_t y) {
    const int w = sprite->width, h = sprite->height;
    // A texture that reaches past any screen edge is dropped whole, not clipped.
    if (w < 0 || h < 0 || x < 0 || y < 0 || x + w > screen_width || y + h > screen_height) return;
    std::uint8_t* dst = double_buffer + y * screen_width + x;
    const std::uint8_t* src = sprite->pixels;
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            if (*src != 0) *dst = *src;
            ++dst;
            ++src;
        }
        dst += screen_width - w;
    }
}

// Splits the unit vector to the point into c, its part along the heading, and s, its part to the
// right. With the camera at the origin and heading 0, the point (3, 4) gives d 5, c 0.8 and s 0.6.
SpriteSight sprite_sight(const Camera* camera, double x, double y) {
    double d = distance(camera->x, camera->y, x, y);
    double ux = (x - camera->x) / d;
    double uy = (y - camera->y) / d;
    double h = camera->heading * 0.017453;
    double c = cr_sin(h) * ux + cr_cos(h) * uy;
    double h_right = (camera->heading + 90) * 0.017453;
    double s = cr_sin(h_right) * ux + cr_cos(h_right) * uy;
    // Rounding can lift c just above 1, where the arc cosine taken later would be NaN.
    if (c > 1) c = 1;
    return SpriteSight{d, c, s};
}

bool place_scaled_texmap(const Texture* sprite, const Camera* camera, double x, double y, double drop, double scale,
                         SpritePlace* place) {
    const SpriteSight sight = sprite_sight(camera, x, y);
    const double d = sight.d, c = sight.c, s = sight.s;
    if (c < 0.1) return false;
    // This also stops a point on the camera itself: there d is 0 and c is NaN, which passes the
    // test above.
    if (d < 0.5) return false;

    std::int16_t w = to_int16(sprite->width * scale / d);
    std::int16_t hh = to_int16(sprite->height * scale / d);
    // Columns go by angle, not by its tangent: 0.558505 radians is 160 columns, so half of that is
    // 80, and a sprite 40 wide then starts at 80 + 160 - 20 = 220. The arc cosine has no sign, so
    // s picks the side.
    std::int16_t o = to_int16(cr_acos(c) / 0.558505 * 160);
    if (s < 0) o = static_cast<std::int16_t>(-o);
    std::int16_t x0 = static_cast<std::int16_t>(o + 160 - w / 2);
    // Only the columns are tested here; rows off the screen are left to the drawing.
    if (x0 > 319 || x0 + w - 1 < 0) return false;
    std::int16_t y0 = to_int16(drop / d + 100 - hh / 2);
    *place = SpritePlace{x0, y0, w, hh, c * d};
    return true;
}

void draw_scaled_texmap(Texture* sprite, Camera* camera, double x, double y, double drop, double scale,
                        double* depth_row) {
    SpritePlace place;
    if (!place_scaled_texmap(sprite, camera, x, y, drop, scale, &place)) return;
    // The stepping's accumulators reach size + source size: past 16 bits they wrap.
    if (sprite->width > 0 && sprite->height > 0 && place.w + sprite->width <= 32767 &&
        place.hh + sprite->height <= 32767) {
        draw_sprite_at(SpritePicture{double_buffer, screen_width, screen_height, depth_row, false}, sprite, place);
        return;
    }
    draw_texmap_place_stepped(sprite, place, depth_row);
}

namespace {

// Where the stepping loop stands after s steps of a source n long spread
// over size: 0, then (s n - 1) / size.
long stepped_index(long s, long n, long size) { return s == 0 ? 0 : (s * n - 1) / size; }

// One picture row's part under the billboard: value where it is not 0
// (and the chessboard's pattern lets it through), what was there elsewhere;
// eight pixels at a time, a byte's high bit set where it is not 0.
void blend_row(std::uint8_t* dst, const std::uint8_t* value, int n, const std::uint8_t (&pattern)[8]) {
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full, high = 0x8080808080808080ull;
    std::uint64_t p;
    std::memcpy(&p, pattern, 8);
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        std::uint64_t d, v;
        std::memcpy(&v, value + k, 8);
        // Adding 0x7F to the low seven bits carries into the high bit if one of them is set, and
        // never into the next byte; or-ing v covers 0x80 itself.
        std::uint64_t nonzero = (((v & low7) + low7) | v) & high;
        // Widens each high bit to a full byte: 0x80 - 0x01 is 0x7F, and with 0x80 again 0xFF.
        std::uint64_t m = (nonzero | (nonzero - (nonzero >> 7))) & p;
        if (m == 0) continue;
        std::memcpy(&d, dst + k, 8);
        d = (d & ~m) | (v & m);
        std::memcpy(dst + k, &d, 8);
    }
    // k is a multiple of 8 here, so k % 8 carries the pattern on in step.
    for (; k < n; ++k)
        if (value[k] != 0 && pattern[k % 8] != 0) dst[k] = value[k];
}

}   // namespace

void draw_sprite_at(const SpritePicture& picture, const Texture* sprite, const SpritePlace& at) {
    if (at.w <= 0 || at.hh <= 0) return;
    if (sprite->width <= 0 || sprite->height <= 0) {
        draw_sprite_at_stepped(picture, sprite, at);
        return;
    }
    const long W = sprite->width, H = sprite->height;
    // Clips in billboard columns: x0 = -10 and w = 40 in a picture 320 wide give columns 10 to 39.
    const int i0 = std::max(0, -at.x0), i1 = std::min(at.w, picture.width - at.x0);
    const int j0 = std::max(0, -at.y0), j1 = std::min(at.hh, picture.height - at.y0);
    if (i0 >= i1 || j0 >= j1) return;
    const int n = i1 - i0;

    // The picture's columns under the billboard: each one's source column,
    // or -1 where the depth row hides it.
    static std::vector<long> columns;
    // Both buffers are static to keep their memory between calls, so calls must not overlap.
    static std::vector<std::uint8_t> values;
    columns.resize(n);
    values.resize(n);
    long* column = columns.data();
    std::uint8_t* value = values.data();
    bool all_shown = true;
    for (int k = 0; k < n; ++k) {
        const bool shown = picture.depth_row[at.x0 + i0 + k] > at.z;
        // Four source columns over eight give 0, 0, 0, 1, 1, 2, 2, 3; the index stays below W.
        column[k] = shown ? stepped_index(i0 + k, W, at.w) : -1;
        all_shown = all_shown && shown;
    }

    static constexpr std::uint8_t all[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    static constexpr std::uint8_t even[8] = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
    static constexpr std::uint8_t odd[8] = {0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF};
    long row = -1;   // the source row in value
    bool any = false;   // and whether it shows anywhere
    for (int j = j0; j < j1; ++j) {
        const long m = stepped_index(j, H, at.hh);
        // An enlarged sprite repeats source rows, so value is refilled only when the row changes.
        if (m != row) {
            row = m;
            const std::uint8_t* src = sprite->pixels + m * W;
            std::uint8_t seen = 0;
            if (all_shown) {
                for (int k = 0; k < n; ++k) seen |= value[k] = src[column[k]];
            } else {
                for (int k = 0; k < n; ++k) {
                    const long c = column[k];
                    const std::uint8_t v = c < 0 ? 0 : src[c];
                    value[k] = v;
                    seen |= v;
                }
            }
            any = seen != 0;
        }
        if (!any) continue;
        const long r = at.y0 + j, first = at.x0 + i0;
        // Chosen by picture position, so the chessboard stays put as the sprite moves: pixels
        // whose row and column add up to an even number are drawn. Row 4 from column 5 takes odd
        // and starts at column 6.
        const std::uint8_t(&pattern)[8] = !picture.every_other ? all : (r + first) % 2 == 0 ? even : odd;
        blend_row(picture.pixels + r * picture.width + first, value, n, pattern);
    }
}
