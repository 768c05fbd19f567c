// make_icons: the desktop icon, the level hoverpad of the default sprite
// sheet (tools/content_art's hoverpad_sheet, frame 2), as RGBA PNGs of the
// sizes a desktop asks for, in the hicolor theme's layout:
//   DIR/NxN/apps/hoverpad.png   for N = 16, 32, 48, 64, 128, 256
// The sprite is cut to what it covers and centred on a square; smaller icons
// average 8x8 samples a pixel, larger ones keep its pixels sharp. Integer
// arithmetic only. Made when the game is built, installed into
// share/icons/hicolor.
//
// Usage: make_icons DIR

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content_art.h"

const char* const generator_name = "make_icons";

namespace {

constexpr int frame_w = 45, frame_h = 65, level_frame = 2;
constexpr int sizes[] = {16, 32, 48, 64, 128, 256};

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

// The file palette of the content: the 6x6x6 cube, then black; 0 is transparent.
Rgba colour_of(std::uint8_t index) {
    static constexpr int level[6] = {0, 48, 100, 148, 200, 248};
    if (index == 0) return {};
    if (index >= 216) return {0, 0, 0, 255};
    return {level[index / 36], level[index / 6 % 6], level[index % 6], 255};
}

// The level frame cut to its opaque pixels, centred on a square with a pixel to spare.
std::vector<Rgba> square_sprite(int& side) {
    Picture sheet = hoverpad_sheet();
    int x0 = frame_w, y0 = frame_h, x1 = -1, y1 = -1;
    for (int y = 0; y < frame_h; ++y)
        for (int x = 0; x < frame_w; ++x)
            if (sheet.px[y * pic_w + level_frame * frame_w + x] != 0)
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    if (x1 < 0) fail("the sprite sheet's level frame is empty");
    int w = x1 - x0 + 1, h = y1 - y0 + 1;
    side = std::max(w, h) + 2;
    std::vector<Rgba> square(static_cast<std::size_t>(side * side));
    int ox = (side - w) / 2, oy = (side - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            square[(oy + y) * side + ox + x] = colour_of(sheet.px[(y0 + y) * pic_w + level_frame * frame_w + x0 + x]);
    return square;
}

// N x N from the square: the mean of k x k samples a pixel (k = 1 at or above
// the square's own size: nearest, sharp), colours weighted by their cover.
std::vector<std::uint8_t> icon(const std::vector<Rgba>& square, int side, int n) {
    const int k = n >= side ? 1 : 8;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(n * n * 4));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            long r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < k; ++j)
                for (int i = 0; i < k; ++i) {
                    // The sample at ((x + (i + 1/2) / k) / n) of the square's width.
                    int u = static_cast<int>((static_cast<long>(x * k + i) * 2 + 1) * side / (2L * k * n));
                    int v = static_cast<int>((static_cast<long>(y * k + j) * 2 + 1) * side / (2L * k * n));
                    const Rgba& c = square[v * side + u];
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            std::uint8_t* p = &out[(y * n + x) * 4];
            p[0] = static_cast<std::uint8_t>(a ? (r + a / 2) / a : 0);
            p[1] = static_cast<std::uint8_t>(a ? (g + a / 2) / a : 0);
            p[2] = static_cast<std::uint8_t>(a ? (b + a / 2) / a : 0);
            p[3] = static_cast<std::uint8_t>((a + k * k / 2) / (k * k));
        }
    return out;
}

void write_png(const std::string& path, const std::vector<std::uint8_t>& rgba, int n) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) fail(path + ": cannot be written");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        std::fclose(f);
        fail(path + ": the PNG could not be written");
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, n, n, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < n; ++y) png_write_row(png, &rgba[static_cast<std::size_t>(y * n * 4)]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0) fail(path + ": cannot be written");
}

}   // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons DIR\n");
        return 2;
    }
    int side = 0;
    std::vector<Rgba> square = square_sprite(side);
    for (int n : sizes) {
        std::string dir = std::string(argv[1]) + "/" + std::to_string(n) + "x" + std::to_string(n) + "/apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) fail(dir + ": " + ec.message());
        write_png(dir + "/hoverpad.png", icon(square, side, n), n);
    }
    return 0;
}
