#include "effects/Ink.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/RandomBelow.h"
#include "effects/DarkenPixel.h"

namespace {

// A dimension less one as the bound of RandomBelow; never below 0.
uint32_t SpotBound(int pictureSide) {
    return pictureSide > 1 ? static_cast<uint32_t>(pictureSide - 1) : 0U;
}

}  // namespace

void DropInkSpots(TDIB& image, int pictureWidth, int pictureHeight) {
    const uint32_t rowBound = SpotBound(pictureHeight);
    const uint32_t columnBound = SpotBound(pictureWidth);
    for (int spot = 0; spot < InkSpots; ++spot) {
        const auto y = static_cast<int>(RandomBelow(rowBound));  // drawn first
        const auto x = static_cast<int>(RandomBelow(columnBound));
        image.SetPixel(x, y, 0);
    }
}

namespace {

// A pass finds its dark pixels 64 columns at a time: one vector comparison
// gives a bit for every column that reads dark now, and the pass jumps from
// one bit to the next. Between finding a bit and visiting its pixel, only the
// visit of the pixel to its left changes a pixel of the row (by darkening it),
// so the masks are taken afresh from where each jump lands, and after every
// visit the pixel to the right is read as it is.
constexpr int MaskColumns = 64;

#if defined(__SSE2__)
// Bit k set when pixel k of the 16 reads below the threshold.
[[gnu::always_inline]] inline uint64_t DarkBits16(const uint8_t* pixels) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    const __m128i darkest = _mm_min_epu8(v, _mm_set1_epi8(DarkThreshold - 1));
    return static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(darkest, v)));
}
#endif

#if defined(__SSE2__)
[[gnu::always_inline]] inline uint64_t DarkBits64(const uint8_t* pixels) {
    return DarkBits16(pixels) | DarkBits16(pixels + 16) << 16 | DarkBits16(pixels + 32) << 32 |
           DarkBits16(pixels + 48) << 48;
}
#endif

// Bit k set when pixel j + k reads below the threshold, for the up to 64
// columns from j to the row's end.
[[gnu::always_inline]] inline uint64_t DarkBits(const uint8_t* row, int j, int width) {
    const int count = std::min(MaskColumns, width - j);
#if defined(__SSE2__)
    if (count == MaskColumns) return DarkBits64(row + j);
    // Near the row's end, the row's last 64 columns, less those before j.
    if (width >= MaskColumns) return DarkBits64(row + width - MaskColumns) >> (MaskColumns - count);
#endif
    uint64_t bits = 0;
    for (int k = 0; k < count; ++k) bits |= uint64_t{row[j + k] < DarkThreshold} << k;
    return bits;
}

// The first column from j on whose pixel reads below the threshold now, or the
// width.
[[gnu::always_inline]] inline int NextDark(const uint8_t* row, int j, int width) {
    for (; j < width; j += MaskColumns) {
        const uint64_t bits = DarkBits(row, j, width);
        if (bits != 0) return j + std::countr_zero(bits);
    }
    return width;
}

// Pixel j and its neighbours left and right, each lowered by its own amount.
// Inside the row the three go as one saturating subtraction of four bytes
// (the fourth lowered by 0), which is what DarkenPixel does to each.
template <uint8_t Side, uint8_t Centre>
[[gnu::always_inline]] inline void DarkenThree(uint8_t* row, int j, int width) {
#if defined(__SSE2__)
    if (j > 0 && j + 2 < width) {
        uint32_t four;
        std::memcpy(&four, row + j - 1, sizeof four);
        const __m128i amounts = _mm_setr_epi8(Side, Centre, Side, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                              0, 0, 0);
        four = static_cast<uint32_t>(
            _mm_cvtsi128_si32(_mm_subs_epu8(_mm_cvtsi32_si128(static_cast<int>(four)), amounts)));
        std::memcpy(row + j - 1, &four, sizeof four);
        return;
    }
#endif
    row[j] = DarkenPixel(row[j], Centre);
    if (j > 0) row[j - 1] = DarkenPixel(row[j - 1], Side);
    if (j + 1 < width) row[j + 1] = DarkenPixel(row[j + 1], Side);
}

}  // namespace

// Wider vectors pass over light rows in fewer instructions.
__attribute__((target_clones("avx2", "default"))) bool InkPass(TDIB& image) {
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
            if (row[j] != 0) done = false;
            if (above != nullptr) DarkenThree<InkDiagonalDarkening, InkEdgeDarkening>(above, j, width);
            if (below != nullptr) DarkenThree<InkDiagonalDarkening, InkEdgeDarkening>(below, j, width);
            DarkenThree<InkEdgeDarkening, InkSelfDarkening>(row, j, width);
            // Dark pixels come in patches: the next one is the likeliest.
            j = (j + 1 < width && row[j + 1] < DarkThreshold) ? j + 1 : NextDark(row, j + 1, width);
        }
    }
    return done;
}
