#pragma once
// Colour pixels in the form WidenColourRow makes, 0xFFrrggbb, parted back
// into their planes' bytes, for the fast forms that fetch all three channels
// of a pixel in one 32-bit read. Included only by files built for x86-64.

#include <immintrin.h>

#include "core/Avx2Target.h"

// Eight pixels' red bytes, then their green bytes, in the low 128 bits; their
// blue bytes in the low 64 bits of the high 128.
VORLUME_AVX2 inline __m256i ChannelBytes(__m256i pixels) {
    // Within each 128-bit half the red bytes of its four pixels, then the
    // green, then the blue; the permutation joins the halves.
    const __m256i byChannel =
        _mm256_setr_epi8(2, 6, 10, 14, 1, 5, 9, 13, 0, 4, 8, 12, -1, -1, -1, -1, 2, 6, 10, 14, 1, 5,
                         9, 13, 0, 4, 8, 12, -1, -1, -1, -1);
    const __m256i joinHalves = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    return _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(pixels, byChannel), joinHalves);
}
