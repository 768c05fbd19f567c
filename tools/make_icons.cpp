// make_icons: the game's icons, all from the art kit's hoverpad sprite (the
// level frame of tools/content_art's hoverpad_sheet, frame 2):
//   DIR/NxN/apps/hoverpad.png   the desktop's, RGBA, for N = 16, 32, 48, 64,
//                               128, 256 (the hicolor theme's layout): the
//                               sprite cut to what it covers, centred on a
//                               square; smaller icons average 8x8 samples a
//                               pixel, larger ones keep its pixels sharp
//   DIR/icon.png                the web page's (favicon, home screen, the
//                               manifest's), 192x192 RGB: the sprite twice its
//                               size over a road running to the horizon
// Integer arithmetic only, and the PNGs written by hand, their image data in
// stored deflate blocks: no library, the same bytes everywhere. The build runs
// it into build/icons/ (the desktop's are installed from there);
// platform/host/web/page/icon.png is its icon.png (page_icon_reproducible
// keeps the two the same).
//
// Usage: make_icons DIR

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "content_art.h"

const char* const generator_name = "make_icons";

namespace {

constexpr int frame_w = 45, frame_h = 65, level_frame = 2;
constexpr int desktop_sizes[] = {16, 32, 48, 64, 128, 256};
constexpr int page_side = 192, page_zoom = 2;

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

// --- PNG, by hand ------------------------------------------------------------

std::uint32_t crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(std::uint8_t(v >> s));
}

void chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
    put32(png, std::uint32_t(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(png, crc32(body.data(), body.size()));
}

// A width x height PNG of 8-bit samples, `channels` a pixel (3: RGB, 4:
// RGBA), from its rows (each after its filter byte 0) as zlib's stored blocks.
std::vector<std::uint8_t> png_bytes(int width, int height, int channels, const std::vector<std::uint8_t>& samples) {
    std::vector<std::uint8_t> raw;
    const std::size_t row = std::size_t(width) * std::size_t(channels);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), samples.begin() + long(y * row), samples.begin() + long((y + 1) * row));
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    for (std::size_t at = 0; at < raw.size();) {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(std::uint8_t(n));
        z.push_back(std::uint8_t(n >> 8));
        z.push_back(std::uint8_t(~n));
        z.push_back(std::uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        at += n;
    }
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    put32(z, (b << 16) | a);
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, std::uint32_t(width));
    put32(header, std::uint32_t(height));
    header.insert(header.end(), {8, std::uint8_t(channels == 4 ? 6 : 2), 0, 0, 0});   // 8 bits, RGB(A)
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

// --- The desktop's icons -------------------------------------------------------

// The level frame cut to its opaque pixels, centred on a square with a pixel to spare.
std::vector<Rgba> square_sprite(const Picture& sheet, int& side) {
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

// N x N RGBA from the square: the mean of k x k samples a pixel (k = 1 at or
// above the square's own size: nearest, sharp), colours weighted by their cover.
std::vector<std::uint8_t> desktop_icon(const std::vector<Rgba>& square, int side, int n) {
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

// --- The page's icon -------------------------------------------------------------

// 192x192 RGB: a road narrowing to the horizon under a darkening sky, the
// level frame over it at twice its size, its colour 0 transparent.
std::vector<std::uint8_t> page_icon(const Picture& sheet) {
    std::vector<std::uint8_t> out;
    out.reserve(std::size_t(page_side * page_side * 3));
    const int horizon = 70;
    std::vector<std::uint8_t> index(std::size_t(page_side * page_side));
    for (int y = 0; y < page_side; ++y)
        for (int x = 0; x < page_side; ++x) {
            std::uint8_t c = y < horizon ? rgb(0, 0, 1 + 3 * y / horizon) : rgb(1, 1, 1);
            if (y >= horizon) {
                // The road narrows to the horizon, its edges lit.
                int half = (y - horizon) * 90 / (page_side - horizon) + 4, off = x - page_side / 2;
                int edge = half - (off < 0 ? -off : off);
                if (edge >= 0) c = edge < 1 + (y - horizon) / 20 ? rgb(5, 4, 0) : rgb(2, 2, 2);
            }
            index[y * page_side + x] = c;
        }
    const int left = (page_side - frame_w * page_zoom) / 2, top = page_side - frame_h * page_zoom - 8;
    for (int y = 0; y < frame_h * page_zoom; ++y)
        for (int x = 0; x < frame_w * page_zoom; ++x) {
            std::uint8_t c = sheet.px[(y / page_zoom) * pic_w + level_frame * frame_w + x / page_zoom];
            if (c != black) index[(top + y) * page_side + left + x] = c;
        }
    for (std::uint8_t c : index) {
        Rgba v = colour_of(c);
        out.insert(out.end(), {std::uint8_t(v.r), std::uint8_t(v.g), std::uint8_t(v.b)});
    }
    return out;
}

}   // namespace

int main(int argc, char** argv) {
    if (argc != 2) fail("usage: make_icons DIR");
    const std::string dir = argv[1];
    const Picture sheet = hoverpad_sheet();
    int side = 0;
    std::vector<Rgba> square = square_sprite(sheet, side);
    for (int n : desktop_sizes) {
        std::string apps = dir + "/" + std::to_string(n) + "x" + std::to_string(n) + "/apps";
        std::error_code ec;
        std::filesystem::create_directories(apps, ec);
        if (ec) fail(apps + ": " + ec.message());
        write_file(apps, "hoverpad.png", png_bytes(n, n, 4, desktop_icon(square, side, n)));
    }
    write_file(dir, "icon.png", png_bytes(page_side, page_side, 3, page_icon(sheet)));
    return 0;
}
