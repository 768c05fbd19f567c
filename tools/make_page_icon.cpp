// make_page_icon: the web page's icon (favicon, home screen), 192x192 PNG:
// the hoverpad's sprite (frame 2, upright) from the art kit, three times its
// size, over a road running to the horizon, in the game's colour cube.
// platform/host/web/page/icon.png is its output; page_icon_reproducible keeps
// the two the same. The PNG is written by hand, its image data in stored
// deflate blocks: no library, the same bytes everywhere.
//
// Usage: make_page_icon DIR   (writes DIR/icon.png)
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "content_art.h"

const char* const generator_name = "make_page_icon";

namespace {

constexpr int side = 192, frame_w = 45, frame_h = 65, zoom = 2;

// The cube's 8-bit levels, as the picture's palette holds them.
std::uint32_t cube_rgb(std::uint8_t c) {
    static const int level[6] = {0, 48, 100, 148, 200, 248};
    if (c >= 216) return 0;
    return (std::uint32_t(level[c / 36]) << 16) | (std::uint32_t(level[c / 6 % 6]) << 8) | level[c % 6];
}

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

// RGB rows, each after its filter byte 0, as zlib's stored blocks.
std::vector<std::uint8_t> png_bytes(const std::vector<std::uint32_t>& rgb) {
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < side; ++y) {
        raw.push_back(0);
        for (int x = 0; x < side; ++x)
            for (int s = 16; s >= 0; s -= 8) raw.push_back(std::uint8_t(rgb[y * side + x] >> s));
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
    put32(header, side);
    put32(header, side);
    header.insert(header.end(), {8, 2, 0, 0, 0});   // 8 bits, RGB
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

}   // namespace

int main(int argc, char** argv) {
    if (argc != 2) fail("usage: make_page_icon DIR");
    std::vector<std::uint32_t> out(side * side);
    const int horizon = 70;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::uint8_t c = y < horizon ? rgb(0, 0, 1 + 3 * y / horizon) : rgb(1, 1, 1);
            if (y >= horizon) {
                // The road narrows to the horizon, its edges lit.
                int half = (y - horizon) * 90 / (side - horizon) + 4, off = x - side / 2;
                int edge = half - (off < 0 ? -off : off);
                if (edge >= 0) c = edge < 1 + (y - horizon) / 20 ? rgb(5, 4, 0) : rgb(2, 2, 2);
            }
            out[y * side + x] = cube_rgb(c);
        }
    // Colour 0 of the sheet is transparent, as the game draws it.
    Picture sheet = hoverpad_sheet();
    const int left = (side - frame_w * zoom) / 2, top = side - frame_h * zoom - 8;
    for (int y = 0; y < frame_h * zoom; ++y)
        for (int x = 0; x < frame_w * zoom; ++x) {
            std::uint8_t c = sheet.px[(y / zoom) * pic_w + 2 * frame_w + x / zoom];
            if (c != black) out[(top + y) * side + left + x] = cube_rgb(c);
        }
    write_file(argv[1], "icon.png", png_bytes(out));
    return 0;
}
