#include "render/wall_strip_stepped.h"

#include <algorithm>

#include "display/video.h"

void vertical_texture_stepped(std::int16_t column, std::int16_t half_height, Wall* wall, std::int16_t tex_column) {
    const Texture* tex = wall->tex;
    if (column < 0 || column >= screen_width) return;
    if (tex_column < 0 || tex_column >= tex->width || tex->height <= 0) return;

    const int h = half_height;
    const int strip = 2 * h;   // the strip's height in rows
    const int visible = h < 100 ? h : 100;
    std::int16_t acc = 0;
    long pos = tex_column;

    // The strip's rows that lie above the frame are stepped but not drawn, so
    // the visible part stays aligned with the whole strip. The accumulator
    // never passes strip + height, well inside 16 bits for the view's half
    // heights; even if it wrapped it would only delay the steps, never carry
    // the position past the texture's last row.
    for (int k = 0; k < h - 100; ++k) {
        acc = static_cast<std::int16_t>(acc + tex->height);
        while (acc > strip) {
            acc = static_cast<std::int16_t>(acc - strip);
            pos += tex->width;
        }
    }
    for (int row = 100 - visible; row <= 99 + visible; ++row) {
        double_buffer[row * screen_width + column] = tex->pixels[pos];
        acc = static_cast<std::int16_t>(acc + tex->height);
        while (acc > strip) {
            acc = static_cast<std::int16_t>(acc - strip);
            pos += tex->width;
        }
    }
}

int texture_strip_stepped(std::uint8_t* column_top, long stride, int horizon, int half_height, const Texture* tex,
                          int tex_column) {
    if (tex_column < 0 || tex_column >= tex->width || tex->height <= 0 || half_height <= 0) return 0;
    const int h = half_height;
    const int strip = 2 * h;
    const int visible = std::min(h, horizon);
    int acc = 0;
    long pos = tex_column;
    for (int k = 0; k < h - horizon; ++k) {
        acc += tex->height;
        while (acc > strip) {
            acc -= strip;
            pos += tex->width;
        }
    }
    std::uint8_t* dst = column_top + static_cast<long>(horizon - visible) * stride;
    for (int row = horizon - visible; row <= horizon - 1 + visible; ++row) {
        *dst = tex->pixels[pos];
        dst += stride;
        acc += tex->height;
        while (acc > strip) {
            acc -= strip;
            pos += tex->width;
        }
    }
    return visible;
}
