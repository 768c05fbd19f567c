/*
 * Does schoolbook arithmetic on 32-bit words, with 64-bit intermediates carrying between them.
 * Results are built at their largest possible length and then trimmed, so zero is the empty vector
 * and equal numbers have equal word lists. The zero test, the bit count and the comparison read
 * the length alone or first, so they depend on that form. The square root and the quadrant
 * division at the end are built from the shifts, comparison and subtraction above them.
 */
#include "maths/big_nat.h"

namespace {

void trim(BigNat* a) {
    while (!a->w.empty() && a->w.back() == 0) a->w.pop_back();
}

// a -= b in place, a >= b.
void sub_in_place(BigNat* a, const BigNat& b) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a->w.size(); ++i) {
        std::int64_t d = static_cast<std::int64_t>(a->w[i]) - borrow - (i < b.w.size() ? b.w[i] : 0);
        // A negative d is below zero by at most 2^32, so one borrowed 2^32 brings it back into a
        // word: 2^32 - 1 turns words {0, 1} into {FFFFFFFFh, 0}, and trim drops the upper one.
        borrow = d < 0;
        a->w[i] = static_cast<std::uint32_t>(d + (borrow << 32));
    }
    trim(a);
}

}   // namespace

BigNat big_of(std::uint64_t v) {
    BigNat a;
    a.w = {static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)};
    trim(&a);
    return a;
}

bool big_zero(const BigNat& a) { return a.w.empty(); }

// Counts 32 for each word below the top one, then the top word's bits: 2^32 is {0, 1} and gives
// 33.
int big_bits(const BigNat& a) {
    if (a.w.empty()) return 0;
    int n = static_cast<int>(a.w.size() - 1) * 32;
    for (std::uint32_t top = a.w.back(); top; top >>= 1) ++n;
    return n;
}

bool big_bit(const BigNat& a, int i) {
    std::size_t word = static_cast<std::size_t>(i) / 32;
    return i >= 0 && word < a.w.size() && ((a.w[word] >> (i % 32)) & 1u);
}

// A longer number is larger only because neither has leading zero words; at equal length the
// highest differing word decides.
int big_cmp(const BigNat& a, const BigNat& b) {
    if (a.w.size() != b.w.size()) return a.w.size() < b.w.size() ? -1 : 1;
    for (std::size_t i = a.w.size(); i-- > 0;)
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
    return 0;
}

BigNat big_add(const BigNat& a, const BigNat& b) {
    const BigNat& l = a.w.size() >= b.w.size() ? a : b;
    const BigNat& s = a.w.size() >= b.w.size() ? b : a;
    BigNat r;
    r.w.resize(l.w.size() + 1);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < l.w.size(); ++i) {
        carry += static_cast<std::uint64_t>(l.w[i]) + (i < s.w.size() ? s.w[i] : 0);
        r.w[i] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    r.w[l.w.size()] = static_cast<std::uint32_t>(carry);
    trim(&r);
    return r;
}

BigNat big_sub(const BigNat& a, const BigNat& b) {
    BigNat r = a;
    sub_in_place(&r, b);
    return r;
}

BigNat big_mul(const BigNat& a, const BigNat& b) {
    BigNat r;
    if (a.w.empty() || b.w.empty()) return r;
    r.w.assign(a.w.size() + b.w.size(), 0);
    for (std::size_t i = 0; i < a.w.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.w.size(); ++j) {
            // Cannot overflow: (2^32 - 1)^2 plus two more values of at most 2^32 - 1 is exactly
            // 2^64 - 1.
            carry += static_cast<std::uint64_t>(a.w[i]) * b.w[j] + r.w[i + j];
            r.w[i + j] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        // Plain assignment is enough, since earlier rows have not reached this word.
        r.w[i + b.w.size()] = static_cast<std::uint32_t>(carry);
    }
    trim(&r);
    return r;
}

BigNat big_mul_small(const BigNat& a, std::uint32_t m) {
    BigNat r;
    r.w.resize(a.w.size() + 1);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < a.w.size(); ++i) {
        carry += static_cast<std::uint64_t>(a.w[i]) * m;
        r.w[i] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    r.w[a.w.size()] = static_cast<std::uint32_t>(carry);
    trim(&r);
    return r;
}

BigNat big_div_small(const BigNat& a, std::uint32_t d) {
    BigNat r;
    r.w.resize(a.w.size());
    std::uint64_t rem = 0;
    for (std::size_t i = a.w.size(); i-- > 0;) {
        // rem is below d here, so the quotient of this step fits one word.
        rem = (rem << 32) | a.w[i];
        r.w[i] = static_cast<std::uint32_t>(rem / d);
        rem %= d;
    }
    trim(&r);
    return r;
}

BigNat big_shl(const BigNat& a, int bits) {
    if (a.w.empty()) return a;
    std::size_t words = static_cast<std::size_t>(bits) / 32;
    int rest = bits % 32;
    BigNat r;
    r.w.assign(a.w.size() + words + 1, 0);
    for (std::size_t i = 0; i < a.w.size(); ++i) {
        std::uint64_t v = static_cast<std::uint64_t>(a.w[i]) << rest;
        r.w[i + words] |= static_cast<std::uint32_t>(v);
        // The bits pushed out of the word; with rest 0 this half is zero.
        r.w[i + words + 1] |= static_cast<std::uint32_t>(v >> 32);
    }
    trim(&r);
    return r;
}

BigNat big_shr(const BigNat& a, int bits) {
    std::size_t words = static_cast<std::size_t>(bits) / 32;
    int rest = bits % 32;
    BigNat r;
    if (words >= a.w.size()) return r;
    r.w.resize(a.w.size() - words);
    for (std::size_t i = 0; i < r.w.size(); ++i) {
        // A 64-bit window over two words, so rest 0 needs no special case.
        std::uint64_t v = a.w[i + words];
        if (i + words + 1 < a.w.size()) v |= static_cast<std::uint64_t>(a.w[i + words + 1]) << 32;
        r.w[i] = static_cast<std::uint32_t>(v >> rest);
    }
    trim(&r);
    return r;
}

std::uint64_t big_low64(const BigNat& a) {
    std::uint64_t v = 0;
    if (a.w.size() > 0) v = a.w[0];
    if (a.w.size() > 1) v |= static_cast<std::uint64_t>(a.w[1]) << 32;
    return v;
}

BigNat big_isqrt(const BigNat& a) {
    // Digit by digit, two bits of a for one bit of the root.
    BigNat root, rem;
    // Keeps rem = (the bits of a taken so far) - root^2. Appending a 1 to root adds 4 root + 1 to
    // the square, so trial needs root before its shift. For 10: pair 2 gives root 1, rem 1; pair 2
    // again gives rem 6 against trial 5, so root 3, rem 1.
    for (int i = (big_bits(a) + 1) / 2 - 1; i >= 0; --i) {
        rem = big_shl(rem, 2);
        unsigned pair = (big_bit(a, 2 * i + 1) ? 2u : 0u) | (big_bit(a, 2 * i) ? 1u : 0u);
        rem = big_add(rem, big_of(pair));
        BigNat trial = big_add(big_shl(root, 2), big_of(1));   // 4 root + 1
        root = big_shl(root, 1);
        if (big_cmp(rem, trial) >= 0) {
            sub_in_place(&rem, trial);
            root = big_add(root, big_of(1));
        }
    }
    return root;
}

// Lines b up under a's top bit and halves it back down. High quotient bits may fall off q, as only
// the last two are returned: 23 by 3 tries 24, 12, 6, 3, giving q = 7, so 3 is returned with rem
// 2.
unsigned big_divmod_quadrant(const BigNat& a, const BigNat& b, BigNat* rem) {
    *rem = a;
    unsigned q = 0;
    int shift = big_bits(a) - big_bits(b);
    if (shift < 0) return 0;
    BigNat d = big_shl(b, shift);
    for (; shift >= 0; --shift) {
        q <<= 1;
        if (big_cmp(*rem, d) >= 0) {
            sub_in_place(rem, d);
            q |= 1;
        }
        d = big_shr(d, 1);
    }
    return q & 3u;
}
