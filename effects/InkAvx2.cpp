// The ink pass for processors with AVX2.
//
// The plain pass (Ink.cpp) reads every pixel; most are light. This form
// finds the dark ones 64 columns at a time: two vector comparisons give a bit
// for every column that reads dark now, and the pass jumps from one bit to
// the next. Between finding a bit and visiting its pixel, only the visit of
// the pixel to its left changes a pixel of the row (by darkening it), so the
// masks are taken afresh from where each jump lands, and after every visit
// the pixel to the right is read as it is. A dark pixel's three pixels in a
// row are lowered with one saturating subtraction of four bytes, which is
// what DarkenPixel does to each. The tests run both forms over images with
// dark pixels at every column of a mask and at the rows' ends, and compare
// every byte.

#include "effects/InkAvx2.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/Avx2Target.h"
#include "effects/DarkenPixel.h"
#include "effects/Ink.h"

namespace {

constexpr int MaskColumns = 64;

// Bit k set when pixel k of the 64 reads below the threshold.
VORLUME_AVX2 uint64_t DarkBits64(const uint8_t* pixels) {
    const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + 32));
    const __m256i darkest = _mm256_set1_epi8(DarkThreshold - 1);
    const auto low = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(v0, darkest), v0)));
    const auto high = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(v1, darkest), v1)));
    return uint64_t{high} << 32 | low;
}

// Bit k set when pixel j + k reads below the threshold, for the up to 64
// columns from j to the row's end.
VORLUME_AVX2 uint64_t DarkBits(const uint8_t* row, int j, int width) {
    const int count = std::min(MaskColumns, width - j);
    if (count == MaskColumns) {
        return DarkBits64(row + j);
    }
    // Near the row's end, the row's last 64 columns, less those before j.
    if (width >= MaskColumns) {
        return DarkBits64(row + width - MaskColumns) >> (MaskColumns - count);
    }
    uint64_t bits = 0;
    for (int k = 0; k < count; ++k) {
        bits |= (row[j + k] < DarkThreshold ? uint64_t{1} : uint64_t{0}) << k;
    }
    return bits;
}

// The first column from j on whose pixel reads below the threshold now, or the
// width.
VORLUME_AVX2 int NextDark(const uint8_t* row, int j, int width) {
    for (; j < width; j += MaskColumns) {
        const uint64_t bits = DarkBits(row, j, width);
        if (bits != 0) {
            return j + std::countr_zero(bits);
        }
    }
    return width;
}

// Pixel j and its neighbours left and right, each lowered by its own amount.
template <uint8_t Side, uint8_t Centre>
VORLUME_AVX2 void DarkenThree(uint8_t* row, int j, int width) {
    if (j > 0 && j + 2 < width) {
        uint32_t four;
        std::memcpy(&four, row + j - 1, sizeof four);
        const __m128i amounts =
            _mm_setr_epi8(Side, Centre, Side, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        four = static_cast<uint32_t>(
            _mm_cvtsi128_si32(_mm_subs_epu8(_mm_cvtsi32_si128(static_cast<int>(four)), amounts)));
        std::memcpy(row + j - 1, &four, sizeof four);
        return;
    }
    row[j] = DarkenPixel(row[j], Centre);
    if (j > 0) {
        row[j - 1] = DarkenPixel(row[j - 1], Side);
    }
    if (j + 1 < width) {
        row[j + 1] = DarkenPixel(row[j + 1], Side);
    }
}

}  // namespace

VORLUME_AVX2 bool InkPassAvx2(TDIB& image) {
    bool done = true;
    const int width = image.Width();
    const int height = image.Height();
    const int lastRow = height - 1;
    // Row i begins lastRow - i rows after the block's start, which is the bottom
    // row: the row above is one row further on, the row below one row back.
    uint8_t* const block = image.PBits();
    const std::ptrdiff_t stride = image.WidthBytes();
    for (int i = 0; i < height; ++i) {
        uint8_t* row = block + (lastRow - i) * stride;
        uint8_t* above = i > 0 ? row + stride : nullptr;
        uint8_t* below = i < lastRow ? row - stride : nullptr;
        for (int j = NextDark(row, 0, width); j < width;) {
            if (row[j] != 0) {
                done = false;
            }
            if (above != nullptr) {
                DarkenThree<InkDiagonalDarkening, InkEdgeDarkening>(above, j, width);
            }
            if (below != nullptr) {
                DarkenThree<InkDiagonalDarkening, InkEdgeDarkening>(below, j, width);
            }
            DarkenThree<InkEdgeDarkening, InkSelfDarkening>(row, j, width);
            // Dark pixels come in patches: the next one is the likeliest.
            j = (j + 1 < width && row[j + 1] < DarkThreshold) ? j + 1 : NextDark(row, j + 1, width);
        }
    }
    return done;
}
