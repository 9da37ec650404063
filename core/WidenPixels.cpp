#include "core/WidenPixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Sixteen pixels at a time by interleaving the bytes with themselves twice
// (SSE2, on every x86-64 processor).
void WidenGreyRow(const uint8_t* in, uint32_t* out, std::size_t width) {
    std::size_t x = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000U));
    for (; x + 16 <= width; x += 16) {
        const __m128i grey = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        const __m128i low = _mm_unpacklo_epi8(grey, grey);  // g0 g0 g1 g1 ... g7 g7
        const __m128i high = _mm_unpackhi_epi8(grey, grey);
        // Four stores written out: an array of the four would go through the
        // stack at every step.
        auto* to = reinterpret_cast<__m128i*>(out + x);
        _mm_storeu_si128(to, _mm_or_si128(_mm_unpacklo_epi16(low, low), opaque));
        _mm_storeu_si128(to + 1, _mm_or_si128(_mm_unpackhi_epi16(low, low), opaque));
        _mm_storeu_si128(to + 2, _mm_or_si128(_mm_unpacklo_epi16(high, high), opaque));
        _mm_storeu_si128(to + 3, _mm_or_si128(_mm_unpackhi_epi16(high, high), opaque));
    }
#endif
    for (; x < width; ++x) {
        out[x] = 0xFF000000U | in[x] * 0x010101U;
    }
}

// Sixteen pixels at a time: blue with green and red with opaque interleaved
// to byte pairs, then the pairs to 32-bit pixels, low byte first.
void WidenColourRow(const uint8_t* red, const uint8_t* green, const uint8_t* blue, uint32_t* out,
                    std::size_t width) {
    std::size_t x = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi8(static_cast<char>(0xFF));
    for (; x + 16 <= width; x += 16) {
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(red + x));
        const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(green + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blue + x));
        const __m128i blueGreenLow = _mm_unpacklo_epi8(b, g);
        const __m128i blueGreenHigh = _mm_unpackhi_epi8(b, g);
        const __m128i redOpaqueLow = _mm_unpacklo_epi8(r, opaque);
        const __m128i redOpaqueHigh = _mm_unpackhi_epi8(r, opaque);
        auto* to = reinterpret_cast<__m128i*>(out + x);
        _mm_storeu_si128(to, _mm_unpacklo_epi16(blueGreenLow, redOpaqueLow));
        _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(blueGreenLow, redOpaqueLow));
        _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(blueGreenHigh, redOpaqueHigh));
        _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(blueGreenHigh, redOpaqueHigh));
    }
#endif
    for (; x < width; ++x) {
        out[x] = 0xFF000000U | static_cast<uint32_t>(red[x]) << 16 |
                 static_cast<uint32_t>(green[x]) << 8 | blue[x];
    }
}

void WidenIndexedRow(const uint8_t* in, uint32_t* out, std::size_t width,
                     const std::array<uint32_t, 256>& colours) {
    for (std::size_t x = 0; x < width; ++x) {
        out[x] = colours[in[x]];
    }
}
