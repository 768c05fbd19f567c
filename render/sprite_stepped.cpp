/*
 * Draws a billboard by stepping through source and screen together, scaling by additions and
 * subtractions instead of a division per pixel. place_scaled_texmap settles size, position and
 * depth first; the loops then take screen columns outside and rows inside, skipping colour 0 and
 * columns whose depth is not beyond the sprite's. One pair of loops writes double_buffer with
 * 16-bit accumulators, the other a caller's picture with int ones.
 */
#include "render/sprite_stepped.h"

#include "display/video.h"

void draw_texmap_place_stepped(const Texture* sprite, const SpritePlace& place, const double* depth_row) {
    // A size of zero or less runs no pass of its loop, so the while loops below never subtract
    // zero.
    const std::int16_t w = static_cast<std::int16_t>(place.w), hh = static_cast<std::int16_t>(place.hh);
    const int x0 = place.x0, y0 = place.y0;
    const double z = place.z;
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
                // Rows only grow and row_acc starts afresh for each column, so stopping here loses
                // nothing.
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
        // The strict test leaves an exact multiple on the earlier source column: 4 columns drawn
        // over 8 show source 0, 0, 0, 1, 1, 2, 2, 3.
        while (col_acc > w) {
            col_acc = static_cast<std::int16_t>(col_acc - w);
            ++src_col;
        }
    }
}

void draw_scaled_texmap_stepped(Texture* sprite, Camera* camera, double x, double y, double drop, double scale,
                                double* depth_row) {
    SpritePlace place;
    if (place_scaled_texmap(sprite, camera, x, y, drop, scale, &place))
        draw_texmap_place_stepped(sprite, place, depth_row);
}

void draw_sprite_at_stepped(const SpritePicture& view, const Texture* sprite, const SpritePlace& place) {
    const int w = place.w, hh = place.hh, x0 = place.x0, y0 = place.y0;
    int col_acc = 0;
    const std::uint8_t* src_col = sprite->pixels;
    for (int i = 0; i < w; ++i) {
        int sx = x0 + i;
        if (sx >= 0 && sx < view.width && view.depth_row[sx] > place.z) {
            const std::uint8_t* src = src_col;
            int row_acc = 0;
            for (int j = 0; j < hh; ++j) {
                int r = y0 + j;
                if (r >= view.height) break;
                // The parity is of picture coordinates, so the chessboard stays fixed to the
                // picture when the sprite moves.
                if (r >= 0 && *src != 0 && !(view.every_other && (r + sx) % 2))
                    view.pixels[static_cast<long>(r) * view.width + sx] = *src;
                row_acc += sprite->height;
                while (row_acc > hh) {
                    row_acc -= hh;
                    src += sprite->width;
                }
            }
        }
        col_acc += sprite->width;
        while (col_acc > w) {
            col_acc -= w;
            ++src_col;
        }
    }
}
