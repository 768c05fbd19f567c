// The window's own scaler against the look written out plainly: the
// whole-factor copy made in full, then each output pixel sampled from it at
// its centre, in doubles (the weight in 256ths, each pass rounded to the
// nearest level, halves up). And the sizes the window takes, letterboxed
// into a larger surface whose other pixels must stay as they were. Each
// kernel the processor runs draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/present/picture_scaler.h"
#include "platform/host/present/window_layout.h"

namespace {

std::vector<ScalerKernel> kernels() {
    std::vector<ScalerKernel> all;
    for (ScalerKernel k : scaler_kernels)
        if (k != ScalerKernel::automatic && scaler_kernel_available(k)) all.push_back(k);
    return all;
}

struct Picture {
    int width = 320, height = 200;
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height);
    std::uint8_t dac[256][3] = {};
};

// Any index next to any other, any 6-bit level: every blend is exercised.
Picture noise_picture(std::uint32_t seed, int width = 320, int height = 200) {
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    std::uint32_t s = seed;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return s >> 24;
    };
    for (std::uint8_t& v : p.pixels) v = static_cast<std::uint8_t>(next());
    for (auto& entry : p.dac)
        for (std::uint8_t& c : entry) c = static_cast<std::uint8_t>(next() & 63);
    return p;
}

std::uint32_t pack(const int rgb[3], const PixelPacking& k) {
    int alpha_shift = 48 - k.red_shift - k.green_shift - k.blue_shift;
    return (std::uint32_t(rgb[0]) << k.red_shift) | (std::uint32_t(rgb[1]) << k.green_shift) |
           (std::uint32_t(rgb[2]) << k.blue_shift) | (0xFFu << alpha_shift);
}

// One axis of the linear pass: the two intermediate pixels and the weight of the second.
void sample(int d, int dest, int inter, int& i0, int& i1, double& weight) {
    double u = (d + 0.5) * inter / dest - 0.5;
    if (u < 0) u = 0;
    i0 = static_cast<int>(std::floor(u));
    weight = std::floor((u - i0) * 256 + 0.5) / 256;
    if (i0 >= inter - 1) {
        i0 = inter - 1;
        weight = 0;
    }
    i1 = std::min(i0 + 1, inter - 1);
}

int round_level(double v) { return static_cast<int>(std::floor(v + 0.5)); }

std::vector<std::uint32_t> reference(const Picture& p, int w, int h, int kx, int ky, bool smooth,
                                     const PixelPacking& packing) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
    auto source_rgb = [&p](int sx, int sy, int c) {
        return int{widen_dac_component(p.dac[p.pixels[static_cast<std::size_t>(sy) * p.width + sx]][c])};
    };
    if (!smooth) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sx = static_cast<int>(std::floor((x + 0.5) * p.width / w));
                int sy = static_cast<int>(std::floor((y + 0.5) * p.height / h));
                int rgb[3] = {source_rgb(sx, sy, 0), source_rgb(sx, sy, 1), source_rgb(sx, sy, 2)};
                out[static_cast<std::size_t>(y) * w + x] = pack(rgb, packing);
            }
        return out;
    }
    // The intermediate picture, each source pixel repeated kx by ky times.
    const int iw = p.width * kx, ih = p.height * ky;
    std::vector<int> inter(static_cast<std::size_t>(iw) * ih * 3);
    for (int y = 0; y < ih; ++y)
        for (int x = 0; x < iw; ++x)
            for (int c = 0; c < 3; ++c)
                inter[(static_cast<std::size_t>(y) * iw + x) * 3 + c] = source_rgb(x / kx, y / ky, c);
    // Across, every intermediate row, then down.
    std::vector<int> across(static_cast<std::size_t>(w) * ih * 3);
    for (int x = 0; x < w; ++x) {
        int i0, i1;
        double f;
        sample(x, w, iw, i0, i1, f);
        for (int y = 0; y < ih; ++y)
            for (int c = 0; c < 3; ++c)
                across[(static_cast<std::size_t>(y) * w + x) * 3 + c] =
                    round_level(inter[(static_cast<std::size_t>(y) * iw + i0) * 3 + c] * (1 - f) +
                                inter[(static_cast<std::size_t>(y) * iw + i1) * 3 + c] * f);
    }
    for (int y = 0; y < h; ++y) {
        int j0, j1;
        double f;
        sample(y, h, ih, j0, j1, f);
        for (int x = 0; x < w; ++x) {
            int rgb[3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = round_level(across[(static_cast<std::size_t>(j0) * w + x) * 3 + c] * (1 - f) +
                                     across[(static_cast<std::size_t>(j1) * w + x) * 3 + c] * f);
            out[static_cast<std::size_t>(y) * w + x] = pack(rgb, packing);
        }
    }
    return out;
}

// A surface larger than the rectangle, with a pitch wider than its rows;
// aligned, each row of the rectangle starts on a 64-byte line (as in a
// window's image, where the scaler writes whole lines straight to memory).
struct Surface {
    static constexpr std::uint32_t untouched = 0xDEADBEEFu;
    int x, y, w, h, width, height, pitch_pixels;
    std::vector<std::uint32_t> pixels;
    std::size_t base = 0;   // where the surface starts in pixels

    Surface(int x_, int y_, int w_, int h_, bool aligned = false)
        : x(aligned ? 16 : x_),
          y(y_),
          w(w_),
          h(h_),
          width(x + w_ + 5),
          height(y_ + h_ + 2),
          pitch_pixels(aligned ? (width + 15) / 16 * 16 : width + 3),
          pixels(static_cast<std::size_t>(pitch_pixels) * height + 16, untouched) {
        if (aligned)
            while ((reinterpret_cast<std::uintptr_t>(&pixels[base]) & 63) != 0) ++base;
    }

    void draw(PictureScaler& scaler, const Picture& p, const PixelPacking& packing) {
        scaler.draw(p.pixels.data(), p.dac, packing, &pixels[base + static_cast<std::size_t>(y) * pitch_pixels + x],
                    pitch_pixels * 4);
    }
    std::uint32_t at(int px, int py) const { return pixels[base + static_cast<std::size_t>(py) * pitch_pixels + px]; }

    // The rectangle equals want; everything around it is as it was.
    ::testing::AssertionResult holds(const std::vector<std::uint32_t>& want) const {
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < pitch_pixels; ++px) {
                bool inside = px >= x && px < x + w && py >= y && py < y + h;
                std::uint32_t expected = inside ? want[static_cast<std::size_t>(py - y) * w + (px - x)] : untouched;
                if (at(px, py) != expected)
                    return ::testing::AssertionFailure()
                           << (inside ? "pixel " : "outside the rectangle, pixel ") << (px - x) << "," << (py - y)
                           << " is " << std::hex << at(px, py) << ", want " << expected;
            }
        return ::testing::AssertionSuccess();
    }
};

struct SizeCase {
    const char* name;
    int output_w, output_h;   // the window's drawable size
    bool square, integer;
};

const SizeCase size_cases[] = {
    {"960x720, the default window", 960, 720, false, false},
    {"640x400 square pixels: whole factors, nearest alone", 640, 400, true, false},
    {"640x480", 640, 480, false, false},
    {"1000x400, bars left and right", 1000, 400, false, false},
    {"321x201 square, odd", 321, 201, true, false},
    {"1920x1080", 1920, 1080, false, false},
    {"300x200, smaller than the picture", 300, 200, false, false},
    {"1920x1080 integer scale", 1920, 1080, false, true},
    {"640x480 integer scale", 640, 480, false, true},
};

TEST(PictureScaler, EqualsTheReferenceAtEachSize) {
    Picture p = noise_picture(7);
    PixelPacking xrgb;
    for (const SizeCase& c : size_cases) {
        PictureLayout l = picture_layout(c.output_w, c.output_h, c.square, c.integer);
        const std::vector<std::uint32_t> want = reference(p, l.width, l.height, l.factor_x, l.factor_y, l.sharp, xrgb);
        for (ScalerKernel k : kernels()) {
            PictureScaler scaler(k);
            scaler.plan(l.width, l.height, l.factor_x, l.factor_y, l.sharp);
            for (bool aligned : {false, true}) {
                Surface s(l.x, l.y, l.width, l.height, aligned);
                s.draw(scaler, p, xrgb);
                EXPECT_TRUE(s.holds(want))
                    << c.name << ", " << scaler_kernel_name(k) << (aligned ? ", rows on 64-byte lines" : "");
            }
        }
    }
}

struct ScaleCase {
    int source_w, source_h, w, h, factor;
};

// Every kernel the processor runs draws the picture as the reference does,
// into a surface whose rows start anywhere and into one whose rows start on
// 64-byte lines; then, where given, the next picture by the same scaler.
void expect_every_kernel_draws(const Picture& p, const ScaleCase& c, const Picture* next = nullptr) {
    PixelPacking xrgb;
    const std::vector<std::uint32_t> want = reference(p, c.w, c.h, c.factor, c.factor, true, xrgb);
    for (ScalerKernel k : kernels()) {
        PictureScaler scaler(k);
        scaler.plan(c.w, c.h, c.factor, c.factor, true, c.source_w, c.source_h);
        for (bool aligned : {false, true}) {
            Surface s(3, 2, c.w, c.h, aligned);
            s.draw(scaler, p, xrgb);
            EXPECT_TRUE(s.holds(want)) << c.source_w << "x" << c.source_h << " to " << c.w << "x" << c.h << ", "
                                       << scaler_kernel_name(k) << (aligned ? ", rows on 64-byte lines" : "");
        }
        if (!next) continue;
        Surface s(3, 2, c.w, c.h);
        s.draw(scaler, *next, xrgb);
        EXPECT_TRUE(s.holds(reference(*next, c.w, c.h, c.factor, c.factor, true, xrgb)))
            << "the picture after, " << c.source_w << "x" << c.source_h << ", " << scaler_kernel_name(k);
    }
}

// The extras' sharper pictures, as large as 2560x1600, go through the
// window scaled down (pixel by pixel in lanes), or by less than two, or up.
// Narrow and odd widths put the row's last taps in a kernel's lanes and in
// its tail.
TEST(PictureScaler, LargerPicturesEqualTheReference) {
    const ScaleCase cases[] = {
        {2560, 1600, 1440, 1080, 1},   // --detail 8 in a 1920x1080 window
        {2560, 1600, 2559, 1599, 1},   // one pixel short: every tap a blend, the last at the row's end
        {1280, 800, 1001, 667, 1},   // odd sizes
        {1280, 800, 1917, 1203, 1},   // up by less than two
        {640, 400, 1280, 960, 2},   // a whole factor, then the blend
        {960, 600, 35, 21, 1},   // far down
        {2560, 40, 1280, 21, 1},   // halved: 64 pixels' taps reach over 128 source pixels, the planes' most
        {2560, 40, 1278, 21, 1},   // just past it, not by planes
        {17, 9, 15, 8, 1},   // a picture narrower than two lanes
        {11, 5, 9, 3, 1},
        {4, 3, 3, 2, 1},   // smaller than a gathered word
        {2, 2, 1, 1, 1},
    };
    for (const ScaleCase& c : cases) expect_every_kernel_draws(noise_picture(11, c.source_w, c.source_h), c);
}

// A view's picture: sky rows of one index at the top, ground rows of another
// at the bottom (the scaler fills rows between two such rows, and takes a
// row of one index across as its colour), with the rows that must not be
// taken for them: one index but for the last pixel, or the first, and two
// rows of one index each, but not the same, side by side.
Picture view_picture(std::uint32_t seed, int width, int height) {
    Picture p = noise_picture(seed, width, height);
    auto row = [&p](int y) { return p.pixels.begin() + static_cast<long>(y) * p.width; };
    for (int y = 0; y < height / 3; ++y) std::fill(row(y), row(y + 1), 16);
    for (int y = height - height / 3; y < height; ++y) std::fill(row(y), row(y + 1), 2);
    const int middle = height / 2;
    std::fill(row(middle), row(middle + 1), 16);
    *(row(middle + 1) - 1) = 17;   // the last pixel of the row
    std::fill(row(middle + 1), row(middle + 2), 16);
    *row(middle + 1) = 17;   // the first
    std::fill(row(middle + 2), row(middle + 3), 40);
    std::fill(row(middle + 3), row(middle + 4), 41);
    return p;
}

TEST(PictureScaler, RowsOfOneIndexEqualTheReference) {
    const ScaleCase cases[] = {
        {2560, 1600, 1440, 1080, 1},   // --detail 8 in a 1920x1080 window
        {1280, 800, 1917, 1203, 1},   // up by less than two
        {320, 200, 960, 720, 3},   // the game's own picture, the default window
        {320, 200, 1440, 1080, 4},
        {2560, 40, 1280, 21, 1},   // halved
        {2, 12, 1, 5, 1},
    };
    // The next picture's rows are its own: a row of one index there no longer one.
    for (const ScaleCase& c : cases) {
        const Picture next = noise_picture(6, c.source_w, c.source_h);
        expect_every_kernel_draws(view_picture(5, c.source_w, c.source_h), c, &next);
    }
}

// HOVERPAD_SCALER_KERNEL picks the kernel by name; a name it does not know,
// or one this processor does not run, is refused with what it can run.
TEST(ScalerKernels, ChosenFromTheEnvironment) {
    const ScalerKernel first = chosen_scaler_kernel();
    EXPECT_EQ(first, ScalerKernel::automatic);
    auto choose = [](const char* value) {
        setenv("HOVERPAD_SCALER_KERNEL", value, 1);
        const char* wrong = choose_scaler_kernel_from_environment();
        return std::string(wrong ? wrong : "");
    };
    for (ScalerKernel k : scaler_kernels) {
        SCOPED_TRACE(scaler_kernel_name(k));
        std::string wrong = choose(scaler_kernel_name(k));
        if (scaler_kernel_available(k)) {
            EXPECT_EQ(wrong, "");
            EXPECT_EQ(chosen_scaler_kernel(), k);
        } else {
            EXPECT_EQ(wrong.find(std::string("HOVERPAD_SCALER_KERNEL=") + scaler_kernel_name(k) + ": "), 0u) << wrong;
        }
    }
    choose("reference");
    EXPECT_NE(choose("sse3").find("no such scaler kernel"), std::string::npos);
    EXPECT_EQ(chosen_scaler_kernel(), ScalerKernel::reference);   // left as it was
    EXPECT_EQ(choose(""), "");   // empty is unset
    EXPECT_EQ(chosen_scaler_kernel(), ScalerKernel::reference);
    choose("auto");
    unsetenv("HOVERPAD_SCALER_KERNEL");
}

// Whole factors to the exact size leave nothing to blend: each output pixel
// is its source pixel's colour.
TEST(PictureScaler, WholeFactorsAreNearestAlone) {
    Picture p = noise_picture(11);
    PixelPacking xrgb;
    for (int k : {1, 2, 3}) {
        PictureScaler scaler;
        scaler.plan(320 * k, 200 * k, k, k, true);
        Surface s(0, 0, 320 * k, 200 * k);
        s.draw(scaler, p, xrgb);
        EXPECT_TRUE(s.holds(reference(p, 320 * k, 200 * k, 1, 1, false, xrgb))) << "factor " << k;
    }
}

// Sharp at any size: the blur between two blocks is one pixel of the
// whole-factor copy, at most two output pixels: where the factor is 2 or
// more, never three blends side by side.
TEST(PictureScaler, SeamsAreNarrow) {
    PixelPacking xrgb;
    const std::uint32_t black = 0xFF000000u, white = 0xFFFFFFFFu;
    for (bool columns : {true, false}) {
        // Stripes one source pixel wide: every block edge is a seam.
        Picture p;
        for (int i = 0; i < 320 * 200; ++i) p.pixels[i] = static_cast<std::uint8_t>((columns ? i % 320 : i / 320) & 1);
        p.dac[1][0] = p.dac[1][1] = p.dac[1][2] = 63;
        for (const SizeCase& c : size_cases) {
            PictureLayout l = picture_layout(c.output_w, c.output_h, c.square, c.integer);
            if (l.sharp && (columns ? l.factor_x : l.factor_y) < 2) continue;   // all blur at factor 1
            PictureScaler scaler;
            scaler.plan(l.width, l.height, l.factor_x, l.factor_y, l.sharp);
            Surface s(0, 0, l.width, l.height);
            s.draw(scaler, p, xrgb);
            auto blend = [&](int i, int j) {
                std::uint32_t v = columns ? s.at(i, j) : s.at(j, i);
                return v != black && v != white;
            };
            int along = columns ? l.width : l.height, other = columns ? l.height : l.width;
            int bad = 0;
            for (int j = 0; j < other; ++j)
                for (int i = 0; i + 2 < along; ++i)
                    if (blend(i, j) && blend(i + 1, j) && blend(i + 2, j)) ++bad;
            EXPECT_EQ(bad, 0) << c.name << (columns ? ", across" : ", down");
        }
    }
}

// A new frame through the same plan is the new frame, not rows kept from the last.
TEST(PictureScaler, EachDrawShowsItsOwnPicture) {
    Picture first = noise_picture(1), second = noise_picture(2);
    PixelPacking xrgb;
    PictureScaler scaler;
    scaler.plan(960, 720, 3, 3, true);
    Surface s(0, 0, 960, 720);
    s.draw(scaler, first, xrgb);
    s.draw(scaler, second, xrgb);
    EXPECT_TRUE(s.holds(reference(second, 960, 720, 3, 3, true, xrgb)));

    // And a new size through the same scaler.
    scaler.plan(1000, 750, 3, 3, true);
    Surface t(2, 1, 1000, 750);
    t.draw(scaler, first, xrgb);
    EXPECT_TRUE(t.holds(reference(first, 1000, 750, 3, 3, true, xrgb)));
}

TEST(PictureScaler, ComponentsWhereThePackingPutsThem) {
    struct PackingCase {
        const char* name;
        std::uint32_t r, g, b;
        bool ok;
        PixelPacking want;
    };
    const PackingCase cases[] = {
        {"XRGB8888", 0x00FF0000u, 0x0000FF00u, 0x000000FFu, true, {16, 8, 0}},
        {"XBGR8888", 0x000000FFu, 0x0000FF00u, 0x00FF0000u, true, {0, 8, 16}},
        {"RGBX8888", 0xFF000000u, 0x00FF0000u, 0x0000FF00u, true, {24, 16, 8}},
        {"RGB565", 0xF800u, 0x07E0u, 0x001Fu, false, {}},
        {"ARGB2101010", 0x3FF00000u, 0x000FFC00u, 0x000003FFu, false, {}},
        {"two components in one byte", 0x00FF0000u, 0x00FF0000u, 0x000000FFu, false, {}},
    };
    Picture p = noise_picture(5);
    for (const PackingCase& c : cases) {
        PixelPacking k;
        ASSERT_EQ(pixel_packing_for_masks(c.r, c.g, c.b, k), c.ok) << c.name;
        if (!c.ok) continue;
        EXPECT_EQ(k.red_shift, c.want.red_shift) << c.name;
        EXPECT_EQ(k.green_shift, c.want.green_shift) << c.name;
        EXPECT_EQ(k.blue_shift, c.want.blue_shift) << c.name;
        PictureScaler scaler;
        scaler.plan(1000, 750, 3, 3, true);
        Surface s(0, 0, 1000, 750);
        s.draw(scaler, p, k);
        EXPECT_TRUE(s.holds(reference(p, 1000, 750, 3, 3, true, k))) << c.name;
    }
}

// The DAC's six bits reach the full eight: 63 is 255, 0 is 0, 32 is 130.
TEST(PictureScaler, DacLevelsWidenToEightBits) {
    Picture p;
    p.dac[0][0] = 63;
    p.dac[0][1] = 32;
    p.dac[0][2] = 0;
    PictureScaler scaler;
    scaler.plan(320, 200, 1, 1, true);
    Surface s(0, 0, 320, 200);
    s.draw(scaler, p, PixelPacking{});
    EXPECT_EQ(s.at(100, 100), 0xFFFF8200u);
}

}   // namespace
