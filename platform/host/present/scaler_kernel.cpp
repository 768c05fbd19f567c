/*
 * Decides which blending loops a picture scaler gets, and holds the plain and SSE2 ones itself.
 * The chosen kernel is shared state: it starts as automatic, only the environment reader changes
 * it, and a getter hands it out. The loop lookup and the planes query don't read it; they take a
 * kernel as an argument and turn automatic, or one that cannot run here, into the fastest that
 * can. So the environment has to be read before a caller asks for the chosen kernel, as loops
 * handed out earlier don't change.
 */
#include "platform/host/present/scaler_kernel.h"

#include "platform/host/present/planar_scaler.h"

#include <cstdlib>
#include <cstring>
#include <string>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The shared tail loop started at pixel 0, so it does the whole row.
void reference_blend_rows(const std::uint32_t* a, const std::uint32_t* b, int w, std::uint32_t* out, int n) {
    scaler_mix_rows(a, b, w, out, 0, n);
}

void reference_blend_pixels(const PixelTaps& t, const std::uint8_t* from, const std::uint32_t* colour,
                            std::uint32_t* out) {
    scaler_mix_pixels(t, from, colour, out, 0);
}

const ScalerLoops reference_loops = {reference_blend_rows, reference_blend_pixels};

#ifdef __SSE2__
// Eight 16-bit lanes: a byte times at most 256, summed, never past 65,535.
void sse2_blend_rows(const std::uint32_t* a, const std::uint32_t* b, int w, std::uint32_t* out, int n) {
    int i = 0;
    const __m128i zero = _mm_setzero_si128();
    // Both weights stay positive for w from 1 to 255. With a = 200, b = 100 and w = 64 a lane
    // holds 200 * 192 + 100 * 64 + 128 = 44,928, and the shift by 8 gives 175.
    const __m128i wa = _mm_set1_epi16(static_cast<short>(256 - w));
    const __m128i wb = _mm_set1_epi16(static_cast<short>(w));
    const __m128i half = _mm_set1_epi16(128);
    // A window's row on 16 bytes goes straight to memory (scaler_kernel.h).
    const bool streamed = (reinterpret_cast<std::uintptr_t>(out) & 15) == 0;
    // Four pixels are 16 bytes, so the one test of out holds for each store in the loop; a
    // streaming store to an unaligned address would fault.
    for (; i + 4 <= n; i += 4) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        // Interleaving with zero widens bytes to 16-bit lanes: lo holds pixels 0 and 1, hi pixels
        // 2 and 3. The pack below joins them in that same order.
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), wa),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(y, zero), wb));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), wa),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(y, zero), wb));
        // The shift is logical, as sums above 32,767 would turn negative under an arithmetic one.
        lo = _mm_srli_epi16(_mm_add_epi16(lo, half), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, half), 8);
        if (streamed) _mm_stream_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
        else _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    // Takes over at the first pixel not yet written: for n = 10 the vectors do 0 to 7 and this
    // does 8 and 9. Below four pixels it does them all.
    scaler_mix_rows(a, b, w, out, i, n);
}

void sse2_blend_pixels(const PixelTaps& t, const std::uint8_t* from, const std::uint32_t* colour, std::uint32_t* out) {
    const std::uint32_t *first = t.first, *second = t.second;
    const __m128i zero = _mm_setzero_si128();
    const __m128i whole = _mm_set1_epi16(256);
    const __m128i half = _mm_set1_epi16(128);
    int x = 0;
    for (; x + 4 <= t.count; x += 4) {
        // _mm_set_epi32 takes its highest lane first, so the taps are listed backwards to leave
        // pixel x in the lowest lane, where the store puts it first.
        __m128i a =
            _mm_set_epi32(static_cast<int>(colour[from[first[x + 3]]]), static_cast<int>(colour[from[first[x + 2]]]),
                          static_cast<int>(colour[from[first[x + 1]]]), static_cast<int>(colour[from[first[x]]]));
        __m128i b =
            _mm_set_epi32(static_cast<int>(colour[from[second[x + 3]]]), static_cast<int>(colour[from[second[x + 2]]]),
                          static_cast<int>(colour[from[second[x + 1]]]), static_cast<int>(colour[from[second[x]]]));
        // Each pixel has four equal weights, one per byte, so pixel x starts at 4 * x and one load
        // of eight covers two pixels. The second load, 8 entries on, serves pixels x + 2 and x +
        // 3.
        __m128i w_lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.weights + 4 * x));
        __m128i w_hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.weights + 4 * x + 8));
        // A weight of 0 gives a * 256 + 128, which shifts back to exactly a, so such a pixel needs
        // no branch.
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_sub_epi16(whole, w_lo)),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), w_lo));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_sub_epi16(whole, w_hi)),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), w_hi));
        lo = _mm_srli_epi16(_mm_add_epi16(lo, half), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, half), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
    }
    scaler_mix_pixels(t, from, colour, out, x);
}

const ScalerLoops sse2_loops = {sse2_blend_rows, sse2_blend_pixels};
#endif

// Tried from widest to narrowest. The result is never automatic and can run here, which lets
// callers switch on it without resolving it again.
ScalerKernel fastest_scaler_kernel() {
    return scaler_kernel_available(ScalerKernel::avx512) ? ScalerKernel::avx512
           : scaler_kernel_available(ScalerKernel::avx2) ? ScalerKernel::avx2
           : scaler_kernel_available(ScalerKernel::sse2) ? ScalerKernel::sse2
                                                         : ScalerKernel::reference;
}

ScalerKernel chosen = ScalerKernel::automatic;

}   // namespace

// True only if the build holds the kernel and the processor can run it. SSE2 is settled at compile
// time, as a build with __SSE2__ defined already relies on it.
bool scaler_kernel_available(ScalerKernel kernel) {
    switch (kernel) {
    case ScalerKernel::automatic:
    case ScalerKernel::reference: return true;
    case ScalerKernel::sse2:
#ifdef __SSE2__
        return true;
#else
        return false;
#endif
    case ScalerKernel::avx2:
#ifdef HOVERPAD_SCALER_AVX2
        // Asked at run time, because the AVX2 functions are built in even when the rest of the
        // program targets processors without it.
        return __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    // AVX2 is required too, since this kernel blends rows with AVX2's loops.
    case ScalerKernel::avx512: return scaler_kernel_available(ScalerKernel::avx2) && PlanarScaler::available();
    }
    return false;
}

const char* scaler_kernel_name(ScalerKernel kernel) {
    switch (kernel) {
    case ScalerKernel::automatic: return "auto";
    case ScalerKernel::reference: return "reference";
    case ScalerKernel::sse2: return "sse2";
    case ScalerKernel::avx2: return "avx2";
    case ScalerKernel::avx512: return "avx512";
    }
    return "?";
}

ScalerKernel chosen_scaler_kernel() { return chosen; }

const char* choose_scaler_kernel_from_environment() {
    // Static so that the returned pointer outlives the call; the next call that reports a problem
    // overwrites the text.
    static std::string message;
    const char* value = std::getenv("HOVERPAD_SCALER_KERNEL");
    if (!value || !*value) return nullptr;
    for (ScalerKernel k : scaler_kernels) {
        // The match is exact and case-sensitive: "AVX2" ends in the no-such-kernel message. "auto"
        // is accepted and sets automatic.
        if (std::strcmp(value, scaler_kernel_name(k)) != 0) continue;
        // A refused kernel leaves the earlier choice in place.
        if (!scaler_kernel_available(k)) {
            message = "HOVERPAD_SCALER_KERNEL=" + std::string(value) + ": this processor does not run it; it runs";
            for (ScalerKernel other : scaler_kernels)
                if (scaler_kernel_available(other)) message += std::string(" ") + scaler_kernel_name(other);
            return message.c_str();
        }
        chosen = k;
        return nullptr;
    }
    message = "HOVERPAD_SCALER_KERNEL=" + std::string(value) +
              ": no such scaler kernel (auto, reference, sse2, avx2 or avx512)";
    return message.c_str();
}

const ScalerLoops& scaler_loops(ScalerKernel kernel) {
    // Falling back here keeps a caller from getting instructions the processor lacks, whatever
    // kernel it passes.
    if (kernel == ScalerKernel::automatic || !scaler_kernel_available(kernel)) kernel = fastest_scaler_kernel();
    switch (kernel) {
#ifdef HOVERPAD_SCALER_AVX2
    case ScalerKernel::avx512:
    case ScalerKernel::avx2: return avx2_scaler_loops;
#endif
#ifdef __SSE2__
    case ScalerKernel::sse2: return sse2_loops;
#endif
    default: return reference_loops;
    }
}

bool scaler_takes_planes(ScalerKernel kernel) {
    // The same resolution as in scaler_loops, so both answer for the same kernel when given the
    // same argument.
    if (kernel == ScalerKernel::automatic || !scaler_kernel_available(kernel)) kernel = fastest_scaler_kernel();
    return kernel == ScalerKernel::avx512;
}
