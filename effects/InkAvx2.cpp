// The ink pass for processors with AVX2.
//
// The plain pass (Ink.cpp) visits every dark pixel; once the spots have
// spread, most dark pixels are black inside black, and their visits lower
// nothing. This form takes 64 columns at a time: vector comparisons give a
// bit for every column that reads dark and has a pixel not yet 0 among its
// nine, and the pass jumps from one bit to the next. Pixels only ever go
// down in a pass, so a pixel left out is still one whose visit changes
// nothing when the pass comes to it; and between finding the bits and
// visiting, only the visit of the pixel to its left changes a pixel of the
// row, which is read again after every visit. A dark pixel's three pixels in
// a row are lowered with one saturating subtraction of four bytes, which is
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

VORLUME_AVX2 __m256i Load32(const uint8_t* pixels) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
}

// Bit k set when pixel k of the 64 is not 0 in any of the three rows.
VORLUME_AVX2 uint64_t NonBlackBits64(const uint8_t* above, const uint8_t* row,
                                     const uint8_t* below) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i v0 = _mm256_or_si256(_mm256_or_si256(Load32(above), Load32(row)), Load32(below));
    const __m256i v1 =
        _mm256_or_si256(_mm256_or_si256(Load32(above + 32), Load32(row + 32)), Load32(below + 32));
    const auto low = ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v0, zero)));
    const auto high = ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v1, zero)));
    return uint64_t{high} << 32 | low;
}

// The three rows a visit of row i reads and lowers; the row itself stands in
// for a missing row above or below, which then adds nothing.
struct RowsAround {
    const uint8_t* above;
    const uint8_t* row;
    const uint8_t* below;

    [[nodiscard]] bool NonBlackColumn(int j) const { return (above[j] | row[j] | below[j]) != 0; }
};

// For the up to 64 columns from j to the row's end, bit k set when pixel
// j + k reads below the threshold and its visit would lower some pixel: one of
// the nine around it, within the image, is not yet 0. A dark pixel whose nine
// are all black darkens nothing, however often visited; and as a pass only
// lowers pixels, one found so now is still so when the pass reaches it.
VORLUME_AVX2 uint64_t LiveDarkBits(const RowsAround& rows, int j, int width) {
    const int count = std::min(MaskColumns, width - j);
    uint64_t dark = 0;
    uint64_t nonBlack = 0;
    if (count == MaskColumns) {
        dark = DarkBits64(rows.row + j);
        if (dark == 0) {
            return 0;
        }
        nonBlack = NonBlackBits64(rows.above + j, rows.row + j, rows.below + j);
    } else if (width >= MaskColumns) {
        // Near the row's end, the row's last 64 columns, less those before j.
        const int first = width - MaskColumns;
        const int unwanted = MaskColumns - count;
        dark = DarkBits64(rows.row + first) >> unwanted;
        if (dark == 0) {
            return 0;
        }
        nonBlack =
            NonBlackBits64(rows.above + first, rows.row + first, rows.below + first) >> unwanted;
    } else {
        for (int k = 0; k < count; ++k) {
            dark |= (rows.row[j + k] < DarkThreshold ? uint64_t{1} : uint64_t{0}) << k;
            nonBlack |= (rows.NonBlackColumn(j + k) ? uint64_t{1} : uint64_t{0}) << k;
        }
    }
    // A column counts for itself and for its neighbours on either side,
    // including the columns just outside the 64.
    uint64_t live = nonBlack | nonBlack << 1 | nonBlack >> 1;
    if (j > 0 && rows.NonBlackColumn(j - 1)) {
        live |= 1;
    }
    if (j + count < width && rows.NonBlackColumn(j + count)) {
        live |= uint64_t{1} << (count - 1);
    }
    return dark & live & (count == MaskColumns ? ~uint64_t{0} : (uint64_t{1} << count) - 1);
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
        const RowsAround rows{above != nullptr ? above : row, row, below != nullptr ? below : row};
        for (int start = 0; start < width; start += MaskColumns) {
            const int count = std::min(MaskColumns, width - start);
            // Within the 64, a visit changes no pixel of the row to its right
            // but the next one, which it may turn dark (and, being lowered
            // from 16 or more by 4, not black).
            for (uint64_t bits = LiveDarkBits(rows, start, width); bits != 0;) {
                const int k = std::countr_zero(bits);
                const int j = start + k;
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
                bits &= bits - 1;
                if (k + 1 < count && row[j + 1] != 0 && row[j + 1] < DarkThreshold) {
                    bits |= uint64_t{1} << (k + 1);
                }
            }
        }
    }
    return done;
}
