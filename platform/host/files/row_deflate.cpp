#include "platform/host/files/row_deflate.h"

#include <algorithm>
#include <cstring>
#include <queue>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr int longest_match = 258, farthest_match = 32768;
constexpr int end_of_block = 256;

// Deflate's tables (RFC 1951, 3.2.5): the lengths' and distances' codes.
// clang-format off
constexpr int length_base[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59,
                                 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int length_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,
                                  4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int distance_base[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769,
                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int distance_extra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8,
                                    9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order the code length code's lengths are sent in.
constexpr int length_code_order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
// clang-format on

// The code of a length (3 to 258) or a distance (1 to 32768): the last base at or below it.
template <int N>
constexpr int code_of(const int (&base)[N], int v) {
    int k = N - 1;
    while (base[k] > v) --k;
    return k;
}

// code_of(length_base, length) for every length, looked up once a match.
struct LengthCodes {
    std::uint8_t of[longest_match + 1] = {};
    constexpr LengthCodes() {
        for (int l = 3; l <= longest_match; ++l) of[l] = static_cast<std::uint8_t>(code_of(length_base, l));
    }
};
constexpr LengthCodes length_codes_of;

// Huffman code lengths of at most limit bits for the symbols' counts (0:
// no code). Where the tree is too deep, the counts are halved (a count
// stays at least 1) and it is built again: all equal, it is balanced.
std::vector<int> code_lengths(std::vector<std::uint32_t> count, int limit) {
    const int n = static_cast<int>(count.size());
    std::vector<int> lengths(count.size(), 0);
    for (;;) {
        using Node = std::pair<std::uint64_t, int>;   // weight, node
        std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
        std::vector<int> parent(2 * count.size(), -1);
        for (int s = 0; s < n; ++s)
            if (count[s] > 0) queue.push({count[s], s});
        int next = n;
        while (queue.size() > 1) {
            Node a = queue.top();
            queue.pop();
            Node b = queue.top();
            queue.pop();
            parent[a.second] = parent[b.second] = next;
            queue.push({a.first + b.first, next++});
        }
        int deepest = 0;
        for (int s = 0; s < n; ++s) {
            int depth = 0;
            if (count[s] > 0)
                for (int p = s; parent[p] >= 0; p = parent[p]) ++depth;
            lengths[s] = depth;
            deepest = std::max(deepest, depth);
        }
        if (deepest <= limit) return lengths;
        for (auto& c : count)
            if (c > 0) c = (c + 1) / 2;
    }
}

// Canonical codes for the lengths (RFC 1951, 3.2.2), bits reversed: deflate
// sends a code's bits from its first, and the writer below from the lowest.
std::vector<std::uint32_t> codes_of(const std::vector<int>& lengths) {
    int per_length[16] = {}, next[16] = {};
    for (int l : lengths) ++per_length[l];
    per_length[0] = 0;
    for (int l = 1, code = 0; l < 16; ++l) next[l] = code = (code + per_length[l - 1]) << 1;
    std::vector<std::uint32_t> codes(lengths.size(), 0);
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        int l = lengths[s];
        if (l == 0) continue;
        std::uint32_t code = static_cast<std::uint32_t>(next[l]++), reversed = 0;
        for (int b = 0; b < l; ++b) reversed |= ((code >> b) & 1u) << (l - 1 - b);
        codes[s] = reversed;
    }
    return codes;
}

// At least two symbols have codes, so every code is a complete tree (a
// lone code of one bit is a case decoders treat apart): symbols a, then b,
// get a count of their own when there are fewer.
void two_codes_at_least(std::vector<std::uint32_t>& count, int a, int b) {
    int used = 0;
    for (auto c : count) used += c > 0;
    for (int s : {a, b})
        if (used < 2 && count[s] == 0) count[s] = 1, ++used;
}

struct BitWriter {
    std::vector<std::uint8_t>& out;
    std::uint64_t bits = 0;
    int held = 0;
    void put(std::uint32_t value, int n) {   // n <= 16
        bits |= static_cast<std::uint64_t>(value) << held;
        held += n;
        if (held >= 32) {
            for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
            bits >>= 32;
            held -= 32;
        }
    }
    void flush() {
        for (; held > 0; held -= 8, bits >>= 8) out.push_back(static_cast<std::uint8_t>(bits));
        held = 0;
    }
};

constexpr bool little_endian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// How far from b on a matches the bytes before it, up to most.
inline int match_length(const std::uint8_t* a, const std::uint8_t* b, int most) {
    int k = 0;
    for (; k + 8 <= most; k += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + k, 8);
        std::memcpy(&y, b + k, 8);
        // The first byte differing: the lowest of the word read on a little-endian machine, the highest on a big one.
        if (x != y) return k + (little_endian ? __builtin_ctzll(x ^ y) : __builtin_clzll(x ^ y)) / 8;
    }
    while (k < most && a[k] == b[k]) ++k;
    return k;
}

// zlib's Adler-32 of the rows (RFC 1950), 16 bytes at a time where SSE2 is
// there: over a block of 16 k bytes, a grows by their sum and b by 16 k a
// and sum over the bytes of (16 k - i) d_i, taken as 16 times the sums
// before each 16 and each 16's own bytes weighted 16 to 1. Blocks of 5,552
// bytes keep every sum within 64 bits before the remainders.
std::uint32_t adler32_of(const std::uint8_t* p, std::size_t n) {
    constexpr std::uint64_t base = 65521;
    std::uint64_t a = 1, b = 0;
    while (n > 0) {
        std::size_t block = std::min<std::size_t>(n, 5552), i = 0;
        n -= block;
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128();
        const __m128i first_eight = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
        const __m128i last_eight = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
        __m128i sums = zero, before = zero, weighted = zero;
        for (; i + 16 <= block; i += 16) {
            __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            before = _mm_add_epi64(before, sums);
            sums = _mm_add_epi64(sums, _mm_sad_epu8(c, zero));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(c, zero), first_eight));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(c, zero), last_eight));
        }
        std::uint64_t lanes[2], weights[2];
        std::uint32_t w[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sums);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(weights), before);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w), weighted);
        b += i * a + 16 * (weights[0] + weights[1]) + w[0] + w[1] + w[2] + w[3];
        a += lanes[0] + lanes[1];
#endif
        for (; i < block; ++i) {
            a += p[i];
            b += a;
        }
        p += block;
        a %= base;
        b %= base;
    }
    return static_cast<std::uint32_t>(b << 16 | a);
}

// A literal (distance 0) or a match.
struct Symbol {
    std::uint16_t value, distance;
};

}   // namespace

void deflate_rows(const std::uint8_t* pixels, int width, int height, long stride, std::vector<std::uint8_t>& out) {
    const std::size_t row = static_cast<std::size_t>(width) + 1, n = row * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> raw;
    raw.reserve(n);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);   // filter: none
        raw.insert(raw.end(), pixels + y * stride, pixels + y * stride + width);
    }

    // Greedy: at each byte the longer of the run and the row above.
    std::vector<Symbol> symbols;
    symbols.reserve(n / 8);
    std::vector<std::uint32_t> literal_count(286, 0), distance_count(30, 0);
    const int row_distance = row <= farthest_match ? static_cast<int>(row) : 0;
    const int row_code = row_distance ? code_of(distance_base, row_distance) : 0;
    const std::uint8_t* const r = raw.data();
    for (std::size_t i = 0; i < n;) {
        const int most = static_cast<int>(std::min<std::size_t>(longest_match, n - i));
        int best = 0, distance = 0;
        // A match is 3 bytes at least: those are compared here, the rest by match_length.
        if (most >= 3) {
            if (row_distance && i >= row && r[i] == r[i - row] && r[i + 1] == r[i + 1 - row] &&
                r[i + 2] == r[i + 2 - row]) {
                best = 3 + match_length(r + i + 3, r + i + 3 - row, most - 3);
                distance = row_distance;
            }
            if (best < most && i >= 1 && r[i] == r[i - 1] && r[i + 1] == r[i] && r[i + 2] == r[i]) {
                int run = 3 + match_length(r + i + 3, r + i + 2, most - 3);
                if (run > best) best = run, distance = 1;
            }
        }
        if (best >= 3) {
            symbols.push_back({static_cast<std::uint16_t>(best), static_cast<std::uint16_t>(distance)});
            ++literal_count[257 + length_codes_of.of[best]];
            ++distance_count[distance == 1 ? 0 : row_code];
            i += static_cast<std::size_t>(best);
        } else {
            symbols.push_back({r[i], 0});
            ++literal_count[r[i]];
            ++i;
        }
    }
    literal_count[end_of_block] = 1;
    two_codes_at_least(literal_count, 0, end_of_block);
    two_codes_at_least(distance_count, 0, 1);
    const std::vector<int> literal_lengths = code_lengths(literal_count, 15);
    const std::vector<int> distance_lengths = code_lengths(distance_count, 15);
    const std::vector<std::uint32_t> literal_codes = codes_of(literal_lengths),
                                     distance_codes = codes_of(distance_lengths);

    // Both codes' lengths as one sequence, its runs shortened by the code
    // length code's 16 (the last again, 3 to 6 times), 17 and 18 (zeros).
    int literals = 286, distances = 30;
    while (literals > 257 && literal_lengths[literals - 1] == 0) --literals;
    while (distances > 1 && distance_lengths[distances - 1] == 0) --distances;
    std::vector<int> sequence(literal_lengths.begin(), literal_lengths.begin() + literals);
    sequence.insert(sequence.end(), distance_lengths.begin(), distance_lengths.begin() + distances);
    std::vector<std::pair<int, int>> runs;   // code length symbol, its extra bits' value
    std::vector<std::uint32_t> length_count(19, 0);
    for (std::size_t i = 0; i < sequence.size();) {
        const int v = sequence[i];
        std::size_t same = 1;
        while (i + same < sequence.size() && sequence[i + same] == v) ++same;
        std::size_t left = same;
        if (v == 0) {
            for (; left >= 11; left -= std::min<std::size_t>(left, 138))
                runs.push_back({18, static_cast<int>(std::min<std::size_t>(left, 138) - 11)});
            if (left >= 3) runs.push_back({17, static_cast<int>(left - 3)}), left = 0;
        } else {
            runs.push_back({v, 0});
            for (--left; left >= 3; left -= std::min<std::size_t>(left, 6))
                runs.push_back({16, static_cast<int>(std::min<std::size_t>(left, 6) - 3)});
        }
        for (; left > 0; --left) runs.push_back({v, 0});
        i += same;
    }
    for (auto& r : runs) ++length_count[r.first];
    two_codes_at_least(length_count, 0, 1);
    const std::vector<int> length_lengths = code_lengths(length_count, 7);
    const std::vector<std::uint32_t> length_codes = codes_of(length_lengths);
    int sent = 19;
    while (sent > 4 && length_lengths[length_code_order[sent - 1]] == 0) --sent;

    out.clear();
    out.reserve(n / 4 + 1024);
    out.push_back(0x78);   // deflate, a 32 K window
    out.push_back(0x01);   // the fastest level's mark; 0x7801 is a multiple of 31
    BitWriter w{out};
    w.put(1, 1);   // the last block
    w.put(2, 2);   // dynamic codes
    w.put(static_cast<std::uint32_t>(literals - 257), 5);
    w.put(static_cast<std::uint32_t>(distances - 1), 5);
    w.put(static_cast<std::uint32_t>(sent - 4), 4);
    for (int k = 0; k < sent; ++k) w.put(static_cast<std::uint32_t>(length_lengths[length_code_order[k]]), 3);
    static constexpr int run_extra[3] = {2, 3, 7};
    for (auto& r : runs) {
        w.put(length_codes[r.first], length_lengths[r.first]);
        if (r.first >= 16) w.put(static_cast<std::uint32_t>(r.second), run_extra[r.first - 16]);
    }
    for (const Symbol& s : symbols) {
        if (s.distance == 0) {
            w.put(literal_codes[s.value], literal_lengths[s.value]);
            continue;
        }
        const int l = length_codes_of.of[s.value];
        w.put(literal_codes[257 + l], literal_lengths[257 + l]);
        if (length_extra[l]) w.put(static_cast<std::uint32_t>(s.value - length_base[l]), length_extra[l]);
        const int d = s.distance == 1 ? 0 : row_code;
        w.put(distance_codes[d], distance_lengths[d]);
        if (distance_extra[d]) w.put(static_cast<std::uint32_t>(s.distance - distance_base[d]), distance_extra[d]);
    }
    w.put(literal_codes[end_of_block], literal_lengths[end_of_block]);
    w.flush();
    const std::uint32_t adler = adler32_of(raw.data(), n);
    for (int k = 3; k >= 0; --k) out.push_back(static_cast<std::uint8_t>(adler >> (8 * k)));
}
