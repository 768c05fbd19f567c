#include "render/wall_strip.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "display/video.h"
#include "render/wall_strip_stepped.h"

namespace {

// A picture's rows `stride` apart: a constant for the game's frame and for
// a column-major column, so that the stores of a run need no arithmetic.
template <long Stride>
struct FixedStride {
    long operator()() const { return Stride; }
};
struct AnyStride {
    long stride;
    long operator()() const { return stride; }
};
// A column-major column with room after the strip (texture_strip_column).
struct SpillingColumn {
    long operator()() const { return 1; }
};

// n copies of v down a column from dst; runs of up to 8 rows by a jump into
// straight stores.
template <class Stride>
void fill_down(std::uint8_t* dst, Stride stride, long n, std::uint8_t v) {
    const long s = stride();
    if (s == 1 && n > 16) {   // a column-major column: long runs go by the library's wide stores
        std::memset(dst, v, static_cast<std::size_t>(n));
        return;
    }
    for (; n > 8; n -= 8, dst += 8 * s) {
        dst[0] = v, dst[s] = v, dst[2 * s] = v, dst[3 * s] = v;
        dst[4 * s] = v, dst[5 * s] = v, dst[6 * s] = v, dst[7 * s] = v;
    }
    switch (n) {
    case 8: dst[7 * s] = v; [[fallthrough]];
    case 7: dst[6 * s] = v; [[fallthrough]];
    case 6: dst[5 * s] = v; [[fallthrough]];
    case 5: dst[4 * s] = v; [[fallthrough]];
    case 4: dst[3 * s] = v; [[fallthrough]];
    case 3: dst[2 * s] = v; [[fallthrough]];
    case 2: dst[s] = v; [[fallthrough]];
    case 1: dst[0] = v; [[fallthrough]];
    default: break;
    }
}

// A run down a spilling column: 16 bytes at a time, the same stores
// whatever the run's length (a branch on the length mispredicts at every
// run of a sharp view's strips).
void fill_down(std::uint8_t* dst, SpillingColumn, long n, std::uint8_t v) {
    const std::uint64_t word = v * 0x0101010101010101ull;
    for (; n > 0; n -= 16, dst += 16) {
        std::memcpy(dst, &word, sizeof word);
        std::memcpy(dst + 8, &word, sizeof word);
    }
}

template <class Stride>
int strip_rows(std::uint8_t* column_top, Stride stride, int horizon, int half_height, const Texture* tex,
               int tex_column) {
    if (tex_column < 0 || tex_column >= tex->width || tex->height <= 0 || half_height <= 0) return 0;
    const int visible = std::min(half_height, horizon);
    if (visible <= 0) return 0;
    const long H = tex->height, W = tex->width, strip = 2L * half_height, s = stride();
    const std::uint8_t* pixels = tex->pixels;
    // The stepping's state after k steps: m(k) texture rows down (m(0) = 0,
    // m(k) = (k H - 1) / strip), the accumulator k H - m(k) strip, in
    // (0, strip] once a step is made. The rows above the picture are the
    // first `first` steps.
    const long first = std::max(0, half_height - horizon);
    long m = first == 0 ? 0 : (first * H - 1) / strip;
    long acc = first * H - m * strip;
    long pos = tex_column + m * W;
    long left = 2L * visible;
    std::uint8_t* dst = column_top + static_cast<long>(horizon - visible) * s;

    if (H < strip) {
        // Stretched: a texel holds for a run of rows, until the accumulator
        // passes the strip, where it drops back into (0, H]. With strip =
        // L H + R the runs after the first are L rows when it is then above
        // R, L + 1 else, and it falls by R or rises by H - R.
        long run = 1 + (strip - acc) / H;
        acc += run * H - strip;
        const long L = strip / H, R = strip % H;
        while (left > run) {
            fill_down(dst, stride, run, pixels[pos]);
            left -= run;
            dst += run * s;
            pos += W;
            const bool above = acc > R;
            run = above ? L : L + 1;
            acc += above ? -R : H - R;
        }
        fill_down(dst, stride, left, pixels[pos]);
        return visible;
    }
    // Shrunk (or one to one): each step moves H / strip rows, and one more
    // when the remainders add up past the strip. The first step, from an
    // accumulator of 0, goes to m(1) directly.
    const long q = H / strip, rem = H % strip;
    if (first == 0) {
        *dst = pixels[pos];
        dst += s;
        --left;
        long m1 = (H - 1) / strip;
        pos += m1 * W;
        acc = H - m1 * strip;
    }
    for (; left > 0; --left) {
        *dst = pixels[pos];
        dst += s;
        acc += rem;
        pos += q * W;
        if (acc > strip) {
            acc -= strip;
            pos += W;
        }
    }
    return visible;
}

}   // namespace

int texture_strip(std::uint8_t* column_top, long stride, int horizon, int half_height, const Texture* tex,
                  int tex_column) {
    if (stride == 1) return strip_rows(column_top, FixedStride<1>{}, horizon, half_height, tex, tex_column);
    return strip_rows(column_top, AnyStride{stride}, horizon, half_height, tex, tex_column);
}

int texture_strip_column(std::uint8_t* column_top, int horizon, int half_height, const Texture* tex, int tex_column) {
    return strip_rows(column_top, SpillingColumn{}, horizon, half_height, tex, tex_column);
}

namespace {

// The game's strips of the half heights a view makes (1 to 299: D > 1), by
// table: for each size of texture, each half height's texture offsets
// m(k) W of the strip rows in the frame, made the first time that strip is
// drawn. A frame's neighbouring columns mostly share their half height, and
// a table row is a load where the stepping is a test and a branch. Up to
// 16 sizes of texture are kept (200 KB each); the strips of any others go
// by the runs above.
constexpr int tabled_heights = 300, tabled_sizes = 16;

struct StripTables {
    int height, width;
    std::vector<std::int32_t> offsets;   // the tables, one after another
    std::int32_t start[tabled_heights];   // where half height h's begins; -1 until made
};

std::vector<StripTables> strip_tables;

const std::int32_t* strip_table(const Texture* tex, int h) {
    static std::size_t last = 0;
    if (last >= strip_tables.size() || strip_tables[last].height != tex->height ||
        strip_tables[last].width != tex->width) {
        last = 0;
        while (last < strip_tables.size() &&
               (strip_tables[last].height != tex->height || strip_tables[last].width != tex->width))
            ++last;
        if (last == strip_tables.size()) {
            if (strip_tables.size() == tabled_sizes) return nullptr;
            strip_tables.push_back(StripTables{tex->height, tex->width, {}, {}});
            std::fill(std::begin(strip_tables[last].start), std::end(strip_tables[last].start), -1);
        }
    }
    StripTables& t = strip_tables[last];
    if (t.start[h] < 0) {
        t.start[h] = static_cast<std::int32_t>(t.offsets.size());
        const long H = tex->height, strip = 2L * h, first = std::max(0, h - 100);
        const long rows = 2L * std::min(h, 100);
        for (long k = first; k < first + rows; ++k)
            t.offsets.push_back(static_cast<std::int32_t>((k == 0 ? 0 : (k * H - 1) / strip) * tex->width));
    }
    return t.offsets.data() + t.start[h];
}

}   // namespace

void vertical_texture(std::int16_t column, std::int16_t half_height, Wall* wall, std::int16_t tex_column) {
    const Texture* tex = wall->tex;
    if (column < 0 || column >= screen_width) return;
    if (tex_column < 0 || tex_column >= tex->width || tex->height <= 0) return;
    // The stepping's accumulator reaches strip + height: past 16 bits it wraps.
    if (2 * half_height + tex->height > 32767) {
        vertical_texture_stepped(column, half_height, wall, tex_column);
        return;
    }
    const std::int32_t* table =
        half_height > 0 && half_height < tabled_heights ? strip_table(tex, half_height) : nullptr;
    if (!table) {
        strip_rows(double_buffer + column, FixedStride<screen_width>{}, 100, half_height, tex, tex_column);
        return;
    }
    const int visible = std::min<int>(half_height, 100), rows = 2 * visible;
    const std::uint8_t* src = tex->pixels + tex_column;
    std::uint8_t* dst = double_buffer + (100 - visible) * screen_width + column;
    int k = 0;
    for (; k + 4 <= rows; k += 4, dst += 4 * screen_width) {
        dst[0] = src[table[k]];
        dst[screen_width] = src[table[k + 1]];
        dst[2 * screen_width] = src[table[k + 2]];
        dst[3 * screen_width] = src[table[k + 3]];
    }
    for (; k < rows; ++k, dst += screen_width) *dst = src[table[k]];
}

void clear_strip_tables() { strip_tables.clear(); }
