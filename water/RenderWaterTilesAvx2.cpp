// A tile's 16 rows are one vector of each column; its right neighbour's and
// the same rows one further down are two more loads. A shorter tile (the
// last row of tiles) is read as the 16 rows that end with it, the lanes of
// the rows above it left out.

#include "water/RenderWaterTilesAvx2.h"

#include <immintrin.h>

#include <algorithm>
#include <cstddef>

VORLUME_AVX2 uint16_t SteepestOfTileAvx2(const int16_t* cells, int rows, int left, int right,
                                         int top, int height, uint16_t offset) {
    constexpr int Lanes = 16;
    // Lane i of the load from Keep + height is all ones where i >= 16 - height.
    static constexpr int16_t Keep[2 * Lanes] = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                                0,  0,  0,  0,  0,  -1, -1, -1, -1, -1, -1,
                                                -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    const __m256i kept = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Keep + height));
    const int first = top + height - Lanes;
    const __m256i offsets = _mm256_set1_epi16(static_cast<int16_t>(offset));
    __m256i steepest = _mm256_setzero_si256();
    for (int x = left; x < right; ++x) {
        const int16_t* here = cells + static_cast<std::ptrdiff_t>(x) * rows + first;
        const __m256i level = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(here));
        const __m256i right16 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(here + rows));
        const __m256i below = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(here + 1));
        // 16-bit lanes wrap as the differences do.
        const __m256i across = _mm256_add_epi16(_mm256_sub_epi16(right16, level), offsets);
        const __m256i down = _mm256_add_epi16(_mm256_sub_epi16(below, level), offsets);
        steepest =
            _mm256_max_epu16(steepest, _mm256_and_si256(_mm256_max_epu16(across, down), kept));
    }
    alignas(32) uint16_t lanes[16];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), steepest);
    return *std::max_element(lanes, lanes + 16);
}
