#include "render/sprite.h"

#include <cmath>

#include "display/video.h"
#include "maths/trig.h"
#include "render/intersect.h"
#include "render/to_int16.h"

void draw_texmap(Texture* sprite, std::int16_t x, std::int16_t y) {
    const int w = sprite->width, h = sprite->height;
    if (w < 0 || h < 0 || x < 0 || y < 0 || x + w > screen_width || y + h > screen_height)
        return;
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

SpriteSight sprite_sight(const Camera* camera, double x, double y) {
    double d = distance(camera->x, camera->y, x, y);
    double ux = (x - camera->x) / d;
    double uy = (y - camera->y) / d;
    double h = camera->heading * 0.017453;
    double c = cr_sin(h) * ux + cr_cos(h) * uy;
    double h_right = (camera->heading + 90) * 0.017453;
    double s = cr_sin(h_right) * ux + cr_cos(h_right) * uy;
    if (c > 1) c = 1;
    return SpriteSight{d, c, s};
}

void draw_scaled_texmap(Texture* sprite, Camera* camera, double x, double y, double drop,
                        double scale, double* depth_row) {
    const SpriteSight sight = sprite_sight(camera, x, y);
    const double d = sight.d, c = sight.c, s = sight.s;
    if (c < 0.1) return;
    if (d < 0.5) return;

    std::int16_t w = to_int16(sprite->width * scale / d);
    std::int16_t hh = to_int16(sprite->height * scale / d);
    std::int16_t o = to_int16(cr_acos(c) / 0.558505 * 160);
    if (s < 0) o = static_cast<std::int16_t>(-o);
    std::int16_t x0 = static_cast<std::int16_t>(o + 160 - w / 2);
    if (x0 > 319 || x0 + w - 1 < 0) return;
    std::int16_t y0 = to_int16(drop / d + 100 - hh / 2);
    double z = c * d;

    // Columns left of the screen and hidden columns, like rows above it, are
    // still stepped, so the part that shows stays aligned with the whole.
    // The accumulators stay below size + source size; were they to wrap they
    // would only hold the source back, never carry it past its last pixel.
    std::int16_t col_acc = 0;
    const std::uint8_t* src_col = sprite->pixels;
    for (int i = 0; i < w; ++i) {
        int sx = x0 + i;
        if (sx >= 0 && sx <= 319 && depth_row[sx] > z) {
            const std::uint8_t* src = src_col;
            std::int16_t row_acc = 0;
            for (int j = 0; j < hh; ++j) {
                int r = y0 + j;
                if (r > 199) break;
                if (r >= 0 && *src != 0) double_buffer[r * screen_width + sx] = *src;
                row_acc = static_cast<std::int16_t>(row_acc + sprite->height);
                while (row_acc > hh) {
                    row_acc = static_cast<std::int16_t>(row_acc - hh);
                    src += sprite->width;
                }
            }
        }
        col_acc = static_cast<std::int16_t>(col_acc + sprite->width);
        while (col_acc > w) {
            col_acc = static_cast<std::int16_t>(col_acc - w);
            ++src_col;
        }
    }
}
