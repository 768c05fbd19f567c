#include "platform/host/present/planar_scaler.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define HOVERPAD_PLANAR 1
#define HOVERPAD_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi")))
#endif

namespace {

constexpr int block = 64;   // output pixels a block, bytes a vector
constexpr int window = 128;   // source pixels two vectors hold

#ifdef HOVERPAD_PLANAR
// The planes hold each level less 128 (x ^ 0x80, a signed byte) and the
// weights are bytes: rest = 256 - w and w for w from 1 to 255, 128 and 128
// for w = 0 with b = a. Then a * rest + b * w + 128, the sum the other
// kernels take, is s + 32,896 where s = (a - 128) * rest + (b - 128) * w
// (one multiply-add of bytes, from -32,768 to 32,512: no saturation), and
// its level less 128 is (s + 128) >> 8, arithmetic. The pixels are
// interleaved with each other and narrowed within each 128-bit lane, so the
// order stays; the weights come in that order, rest and w side by side: lo
// for pixels 0 to 7 of each lane, hi for 8 to 15.
HOVERPAD_AVX512 inline __m512i sums(__m512i a, __m512i b, __m512i weights_lo, __m512i weights_hi, __m512i& hi) {
    hi = _mm512_maddubs_epi16(weights_hi, _mm512_unpackhi_epi8(a, b));
    return _mm512_maddubs_epi16(weights_lo, _mm512_unpacklo_epi8(a, b));
}
HOVERPAD_AVX512 inline __m512i blend64(__m512i a, __m512i b, __m512i weights_lo, __m512i weights_hi) {
    const __m512i half = _mm512_set1_epi16(128);
    __m512i hi, lo = sums(a, b, weights_lo, weights_hi, hi);
    return _mm512_packs_epi16(_mm512_srai_epi16(_mm512_add_epi16(lo, half), 8),
                              _mm512_srai_epi16(_mm512_add_epi16(hi, half), 8));
}
// The same, each level as it is (0 to 255): (s + 32,896) >> 8, unsigned.
HOVERPAD_AVX512 inline __m512i blend64_levels(__m512i a, __m512i b, __m512i weights) {
    const __m512i bias = _mm512_set1_epi16(static_cast<short>(32896));
    __m512i hi, lo = sums(a, b, weights, weights, hi);
    return _mm512_packus_epi16(_mm512_srli_epi16(_mm512_add_epi16(lo, bias), 8),
                               _mm512_srli_epi16(_mm512_add_epi16(hi, bias), 8));
}

// The bytes of 64 from p on that lie before end, the others 0.
HOVERPAD_AVX512 inline __m512i load_before(const std::uint8_t* p, long left) {
    if (left >= block) return _mm512_loadu_si512(p);
    return _mm512_maskz_loadu_epi8(left > 0 ? (1ull << left) - 1 : 0, p);
}

// Each byte of index looked up in a 256-byte table held in four vectors:
// a permute over each half, the index's top bit choosing.
HOVERPAD_AVX512 inline __m512i look_up(const __m512i* table, __m512i index, __mmask64 high) {
    return _mm512_mask_blend_epi8(high, _mm512_permutex2var_epi8(table[0], index, table[1]),
                                  _mm512_permutex2var_epi8(table[2], index, table[3]));
}

// Across, a block of 64 output pixels at a time: both taps' indices by
// permutes of the block's window of 128 source pixels, then each plane's
// colours of them (the palette after the taps: the same colours).
HOVERPAD_AVX512 void across_row(const std::uint8_t* from, int n, const std::uint8_t (*tables)[256], int blocks,
                                const std::uint32_t* base, const std::uint8_t* first, const std::uint8_t* second,
                                const std::uint8_t* weights, std::uint8_t* out, std::size_t out_stride) {
    __m512i t[3][4];
    for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 4; ++q) t[p][q] = _mm512_loadu_si512(tables[p] + 64 * q);
    for (int k = 0; k < blocks; ++k) {
        const int o = k * block;
        // The row's last bytes: the rest of the window is never a tap.
        const long left = static_cast<long>(n) - base[k];
        const std::uint8_t* s = from + base[k];
        __m512i s0 = load_before(s, left), s1 = load_before(s + block, left - block);
        __m512i ia = _mm512_permutex2var_epi8(s0, _mm512_loadu_si512(first + o), s1);
        __m512i ib = _mm512_permutex2var_epi8(s0, _mm512_loadu_si512(second + o), s1);
        __mmask64 ha = _mm512_movepi8_mask(ia), hb = _mm512_movepi8_mask(ib);
        __m512i w_lo = _mm512_loadu_si512(weights + 2 * o), w_hi = _mm512_loadu_si512(weights + 2 * o + block);
        for (int p = 0; p < 3; ++p) {
            __m512i a = look_up(t[p], ia, ha), b = look_up(t[p], ib, hb);
            _mm512_storeu_si512(out + p * out_stride + o, blend64(a, b, w_lo, w_hi));
        }
    }
}

// Down: a blend of two rows across (w 0: the first alone), the planes put
// back into pixels, byte k of a pixel from v[k]. The unpacks work within
// 128-bit lanes (pixels 16 L to 16 L + 15 of lane L spread over p0 to p3);
// the lane permutes gather each run of 16 pixels into one vector.
HOVERPAD_AVX512 void down_row(const std::uint8_t* a, const std::uint8_t* b, std::size_t stride, int w,
                              const int* plane_byte, int alpha_byte, std::uint32_t* out, int width) {
    const __m512i weights = _mm512_set1_epi16(static_cast<short>(w ? (w << 8) | (256 - w) : 0x8080));
    // Lanes 0 and 1 (pairs_lo) or 2 and 3 (pairs_hi) of two vectors side by
    // side; then the first or second half of each of two such.
    const __m512i pairs_lo = _mm512_set_epi64(11, 10, 3, 2, 9, 8, 1, 0);
    const __m512i pairs_hi = _mm512_set_epi64(15, 14, 7, 6, 13, 12, 5, 4);
    const __m512i halves_lo = _mm512_set_epi64(11, 10, 9, 8, 3, 2, 1, 0);
    const __m512i halves_hi = _mm512_set_epi64(15, 14, 13, 12, 7, 6, 5, 4);
    __m512i v[4];
    v[alpha_byte] = _mm512_set1_epi8(static_cast<char>(0xFF));
    for (int x = 0; x < width; x += block) {
        for (int p = 0; p < 3; ++p) {
            __m512i va = _mm512_loadu_si512(a + p * stride + x), vb = _mm512_loadu_si512(b + p * stride + x);
            v[plane_byte[p]] = blend64_levels(va, vb, weights);
        }
        __m512i t01_lo = _mm512_unpacklo_epi8(v[0], v[1]), t01_hi = _mm512_unpackhi_epi8(v[0], v[1]);
        __m512i t23_lo = _mm512_unpacklo_epi8(v[2], v[3]), t23_hi = _mm512_unpackhi_epi8(v[2], v[3]);
        __m512i p0 = _mm512_unpacklo_epi16(t01_lo, t23_lo), p1 = _mm512_unpackhi_epi16(t01_lo, t23_lo);
        __m512i p2 = _mm512_unpacklo_epi16(t01_hi, t23_hi), p3 = _mm512_unpackhi_epi16(t01_hi, t23_hi);
        const __m512i x01_lo = _mm512_permutex2var_epi64(p0, pairs_lo, p1),
                      x23_lo = _mm512_permutex2var_epi64(p2, pairs_lo, p3);
        const __m512i x01_hi = _mm512_permutex2var_epi64(p0, pairs_hi, p1),
                      x23_hi = _mm512_permutex2var_epi64(p2, pairs_hi, p3);
        const __m512i pixels[4] = {
            _mm512_permutex2var_epi64(x01_lo, halves_lo, x23_lo), _mm512_permutex2var_epi64(x01_lo, halves_hi, x23_lo),
            _mm512_permutex2var_epi64(x01_hi, halves_lo, x23_hi), _mm512_permutex2var_epi64(x01_hi, halves_hi, x23_hi)};
        for (int q = 0; q < 4; ++q) {
            const int at = x + 16 * q, left = width - at;
            // Whole lines of the window's image straight to memory: it is
            // read next by the display, not by this processor.
            if (left >= 16 && (reinterpret_cast<std::uintptr_t>(out + at) & 63) == 0)
                _mm512_stream_si512(reinterpret_cast<__m512i*>(out + at), pixels[q]);
            else if (left >= 16) _mm512_storeu_si512(out + at, pixels[q]);
            else if (left > 0) _mm512_mask_storeu_epi32(out + at, static_cast<__mmask16>((1u << left) - 1), pixels[q]);
        }
    }
}

// A row of one pixel value: whole lines straight to memory, as down_row's.
HOVERPAD_AVX512 void fill_row(std::uint32_t v, std::uint32_t* out, int width) {
    const __m512i pixels = _mm512_set1_epi32(static_cast<int>(v));
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        if ((reinterpret_cast<std::uintptr_t>(out + x) & 63) == 0)
            _mm512_stream_si512(reinterpret_cast<__m512i*>(out + x), pixels);
        else _mm512_storeu_si512(out + x, pixels);
    }
    if (x < width) _mm512_mask_storeu_epi32(out + x, static_cast<__mmask16>((1u << (width - x)) - 1), pixels);
}
#endif

}   // namespace

bool PlanarScaler::available() {
#ifdef HOVERPAD_PLANAR
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
#else
    return false;
#endif
}

bool PlanarScaler::plan(const std::vector<ScaleTap>& across, const std::vector<ScaleTap>& down, int source_width) {
    width_ = static_cast<int>(across.size());
    source_width_ = source_width;
    blocks_ = (width_ + block - 1) / block;
    const std::size_t padded = static_cast<std::size_t>(blocks_) * block;
    base_.assign(static_cast<std::size_t>(blocks_), 0);
    first_.assign(padded, 0);
    second_.assign(padded, 0);
    weights_.assign(2 * padded, 128);
    for (int x = 0; x < width_; ++x) {
        const ScaleTap& t = across[static_cast<std::size_t>(x)];
        const int k = x / block;
        if (x % block == 0) base_[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(t.first);
        const int from = static_cast<int>(base_[static_cast<std::size_t>(k)]);
        if (t.first < from || t.second < t.first || t.second - from >= window || t.second >= source_width) return false;
        first_[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(t.first - from);
        // Weight 0 blends the first with itself (128 and 128 of it).
        second_[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>((t.weight ? t.second : t.first) - from);
        // In blend64's order: of each 16 pixels, 0 to 7 in the block's first
        // 64 bytes, 8 to 15 in its second.
        const int j = x % block;
        const std::size_t pair =
            static_cast<std::size_t>(2 * k * block + (j % 16 < 8 ? 0 : block) + j / 16 * 16 + j % 8 * 2);
        if (t.weight) {
            weights_[pair] = static_cast<std::uint8_t>(256 - t.weight);
            weights_[pair + 1] = static_cast<std::uint8_t>(t.weight);
        }
    }
    down_ = down;
    row_stride_ = padded;
    for (std::vector<std::uint8_t>& row : rows_) row.assign(3 * row_stride_, 0);
    held_[0] = held_[1] = -1;
    return true;
}

const std::uint8_t* PlanarScaler::across(int source_row, const std::uint8_t* pixels, OneIndexRows& one_index) {
    const int slot = source_row & 1;
    std::uint8_t* out = rows_[slot].data();
    if (held_[slot] == source_row) return out;
    held_[slot] = source_row;
    const int index = one_index.of(source_row);
    if (index >= 0) {   // its colour throughout, each plane one level
        for (int p = 0; p < 3; ++p) std::memset(out + p * row_stride_, tables_[p][index], row_stride_);
        return out;
    }
#ifdef HOVERPAD_PLANAR
    across_row(pixels + static_cast<std::size_t>(source_row) * static_cast<std::size_t>(source_width_), source_width_,
               tables_, blocks_, base_.data(), first_.data(), second_.data(), weights_.data(), out, row_stride_);
#else
    (void)pixels;
#endif
    return out;
}

void PlanarScaler::draw(const std::uint8_t* pixels, const std::uint32_t* colour, int alpha_byte, void* dest, int pitch,
                        OneIndexRows& one_index) {
    int p = 0;
    for (int byte = 0; byte < 4; ++byte)
        if (byte != alpha_byte) plane_byte_[p++] = byte;
    for (p = 0; p < 3; ++p)
        for (int i = 0; i < 256; ++i)
            tables_[p][i] = static_cast<std::uint8_t>((colour[i] >> (8 * plane_byte_[p])) ^ 0x80);
    held_[0] = held_[1] = -1;
    std::uint8_t* row = static_cast<std::uint8_t*>(dest);
    for (const ScaleTap& t : down_) {
        const int index = one_index.between(t);
        if (index >= 0) {
#ifdef HOVERPAD_PLANAR
            fill_row(colour[index], reinterpret_cast<std::uint32_t*>(row), width_);
#endif
            row += pitch;
            continue;
        }
        const std::uint8_t* a = across(t.first, pixels, one_index);
        const std::uint8_t* b = t.weight ? across(t.second, pixels, one_index) : a;
#ifdef HOVERPAD_PLANAR
        down_row(a, b, row_stride_, t.weight, plane_byte_, alpha_byte, reinterpret_cast<std::uint32_t*>(row), width_);
#else
        (void)b;
#endif
        row += pitch;
    }
#ifdef HOVERPAD_PLANAR
    _mm_sfence();   // the streamed lines written before the image is handed on
#endif
}
