#include "extras/column_major.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

void transpose_plainly(const std::uint8_t* columns, int height, std::uint8_t* rows, long stride, int c0, int c1, int r0,
                       int r1) {
    for (int c = c0; c < c1; ++c) {
        const std::uint8_t* src = columns + static_cast<long>(c) * height;
        for (int r = r0; r < r1; ++r) rows[r * stride + c] = src[r];
    }
}

#if defined(__SSE2__)
// 16 columns of 16 rows: byte j of x[i] is row j of column i. Four rounds of
// interleaving pair bytes, then 2, 4 and 8 of them, until y[j] holds row j
// of the 16 columns.
void transpose16(const std::uint8_t* columns, long height, std::uint8_t* rows, long width) {
    __m128i x[16], a[16], b[4][4], c[2][8];   // registers all, once the loops are unrolled
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) x[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + i * height));
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {   // a[2k], a[2k + 1]: rows 0-7, 8-15 of columns 2k, 2k + 1
        a[2 * k] = _mm_unpacklo_epi8(x[2 * k], x[2 * k + 1]);
        a[2 * k + 1] = _mm_unpackhi_epi8(x[2 * k], x[2 * k + 1]);
    }
#pragma GCC unroll 4
    for (int m = 0; m < 4; ++m) {   // b[m][q]: rows 4q to 4q + 3 of columns 4m to 4m + 3
        b[m][0] = _mm_unpacklo_epi16(a[4 * m], a[4 * m + 2]);
        b[m][1] = _mm_unpackhi_epi16(a[4 * m], a[4 * m + 2]);
        b[m][2] = _mm_unpacklo_epi16(a[4 * m + 1], a[4 * m + 3]);
        b[m][3] = _mm_unpackhi_epi16(a[4 * m + 1], a[4 * m + 3]);
    }
#pragma GCC unroll 2
    for (int p = 0; p < 2; ++p)   // c[p][o]: rows 2o, 2o + 1 of columns 8p to 8p + 7
#pragma GCC unroll 4
        for (int q = 0; q < 4; ++q) {
            c[p][2 * q] = _mm_unpacklo_epi32(b[2 * p][q], b[2 * p + 1][q]);
            c[p][2 * q + 1] = _mm_unpackhi_epi32(b[2 * p][q], b[2 * p + 1][q]);
        }
#pragma GCC unroll 8
    for (int o = 0; o < 8; ++o) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + (2 * o) * width), _mm_unpacklo_epi64(c[0][o], c[1][o]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + (2 * o + 1) * width), _mm_unpackhi_epi64(c[0][o], c[1][o]));
    }
}
#endif

}   // namespace

void transpose_columns(const std::uint8_t* columns, int width, int height, std::uint8_t* rows, long stride, int r0,
                       int r1) {
    if (r1 <= r0 || width <= 0) return;
#if defined(__SSE2__)
    // Across then down: a band's 16 rows are written whole lines at a time.
    const int wide = width - width % 16, tall = r0 + (r1 - r0) / 16 * 16;
    for (int r = r0; r < tall; r += 16)
        for (int c = 0; c < wide; c += 16)
            transpose16(columns + static_cast<long>(c) * height + r, height, rows + r * stride + c, stride);
    transpose_plainly(columns, height, rows, stride, 0, wide, tall, r1);
    transpose_plainly(columns, height, rows, stride, wide, width, r0, r1);
#else
    // Tiles of 32 x 32, so that both blocks are read and written a cache line at a time.
    for (int c = 0; c < width; c += 32)
        for (int r = r0; r < r1; r += 32)
            transpose_plainly(columns, height, rows, stride, c, c + 32 < width ? c + 32 : width, r,
                              r + 32 < r1 ? r + 32 : r1);
#endif
}

void fill_rows(std::uint8_t* rows, int width, long stride, int r0, int r1, std::uint8_t v) {
    if (width == 64) {   // the wide view's bands: a cache line a row, stored whole
        std::uint8_t line[64];
        std::memset(line, v, sizeof line);
        for (int r = r0; r < r1; ++r) std::memcpy(rows + r * stride, line, sizeof line);
        return;
    }
    for (int r = r0; r < r1; ++r) std::memset(rows + r * stride, v, static_cast<std::size_t>(width));
}
