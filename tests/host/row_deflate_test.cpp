// The quick deflate's streams and files: zlib inflates each to the rows it
// was given (behind filter byte 0), libpng reads the file as the picture in
// its palette, on pictures that reach each part of the encoder (no match,
// runs and rows past the longest match, rows too far apart to match, a
// skewed count of indices whose codes would be too long, pictures of one
// row, one column, one pixel).
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/files/png_file.h"
#include "platform/host/files/row_deflate.h"
#include "support/noisy_pixels.h"

namespace {

struct Case {
    std::string name;
    int width, height;
    std::function<std::uint8_t(int x, int y)> pixel;
};

std::uint8_t noise_at(int x, int y) {
    std::uint64_t v = (static_cast<std::uint64_t>(y) << 32 | static_cast<std::uint32_t>(x)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::uint8_t>((v ^ (v >> 29)) >> 40);
}

// Index k (0 to 24) about Fibonacci(k) times as often as index 0, in no
// order: optimal codes would be up to 24 bits long, deflate allows 15.
std::uint8_t skewed_at(int x, int y) {
    static const std::vector<std::uint8_t> cycle = [] {
        std::vector<std::uint8_t> c;
        std::uint32_t a = 1, b = 1;
        for (int k = 0; k < 25; ++k, b += a, a = b - a) c.insert(c.end(), a, static_cast<std::uint8_t>(k));
        std::uint64_t state = 7;
        for (std::size_t i = c.size() - 1; i > 0; --i) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            std::swap(c[i], c[(state >> 33) % (i + 1)]);
        }
        return c;
    }();
    return cycle[(static_cast<std::size_t>(y) * 1000 + x) % cycle.size()];
}

const Case cases[] = {
    {"one pixel", 1, 1, [](int, int) { return 7; }},
    {"one column", 1, 300, [](int, int y) { return y / 5; }},
    {"one row of runs", 2000, 1, [](int x, int) { return x / 300; }},
    {"noise", 320, 200, noise_at},
    {"a frame: sky, walls' columns, ground", 320, 200,
     [](int x, int y) { return y < 80    ? 1
                               : y < 120 ? (x / 9) * 3 + (y - 80) / 4
                                         : 100 + y / 16; }},
    {"rows repeated, each noise", 600, 40, [](int x, int) { return noise_at(x, 0); }},
    {"one index, the highest (the checksum's largest sums)", 640, 400, [](int, int) { return 255; }},
    {"rows the farthest match apart", 32767, 3, [](int x, int y) { return noise_at(x, y / 2); }},
    {"rows too far apart to match", 40000, 2, [](int x, int) { return noise_at(x, 0); }},
    {"skewed counts", 1000, 260, skewed_at},
};

std::vector<std::uint8_t> pixels_of(const Case& c) {
    std::vector<std::uint8_t> p(static_cast<std::size_t>(c.width) * c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) p[static_cast<std::size_t>(y) * c.width + x] = c.pixel(x, y);
    return p;
}

TEST(RowDeflate, ZlibInflatesEachStreamToItsRows) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> pixels = pixels_of(c), stream;
        deflate_rows(pixels.data(), c.width, c.height, c.width, stream);
        const std::size_t row = static_cast<std::size_t>(c.width) + 1;
        std::vector<std::uint8_t> rows(row * c.height + 1);
        uLongf size = rows.size();
        ASSERT_EQ(uncompress(rows.data(), &size, stream.data(), stream.size()), Z_OK);
        ASSERT_EQ(size, row * c.height);
        for (int y = 0; y < c.height; ++y) {
            ASSERT_EQ(rows[y * row], 0) << "row " << y;
            ASSERT_EQ(std::memcmp(&rows[y * row + 1], &pixels[static_cast<std::size_t>(y) * c.width], c.width), 0)
                << "row " << y;
        }
    }
}

TEST(RowDeflate, RowsAStrideApartAreTheRowsAlone) {
    std::vector<std::uint8_t> wide(100 * 30), narrow(60 * 30), a, b;
    for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = noise_at(static_cast<int>(i % 100), 0) / 64;
    for (int y = 0; y < 30; ++y) std::memcpy(&narrow[y * 60], &wide[y * 100], 60);
    deflate_rows(wide.data(), 60, 30, 100, a);
    deflate_rows(narrow.data(), 60, 30, 60, b);
    EXPECT_EQ(a, b);
}

// libpng reads the file, CRCs and all, as the picture's colours.
TEST(RowDeflate, LibpngReadsTheQuickFilesAsThePictures) {
    std::uint8_t dac[256][3];
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) dac[i][k] = static_cast<std::uint8_t>((i * (k + 1) + k) & 63);
    for (const Case& c : cases) {
        if (c.width > 4000) continue;   // enough rows above: the streams' test has them
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> pixels = pixels_of(c), png, slow;
        std::string why;
        ASSERT_TRUE(encode_screen_png({pixels.data(), c.width, c.height}, dac, png_quick_level, png, why)) << why;
        ASSERT_TRUE(encode_screen_png({pixels.data(), c.width, c.height}, dac, png_default_level, slow, why)) << why;
        auto colours = [&](const std::vector<std::uint8_t>& file) {
            png_image image;
            std::memset(&image, 0, sizeof image);
            image.version = PNG_IMAGE_VERSION;
            EXPECT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size())) << image.message;
            image.format = PNG_FORMAT_RGB;
            std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
            EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
            EXPECT_EQ(image.width, static_cast<png_uint_32>(c.width));
            EXPECT_EQ(image.height, static_cast<png_uint_32>(c.height));
            return rgb;
        };
        EXPECT_EQ(colours(png), colours(slow));
    }
}

}   // namespace
