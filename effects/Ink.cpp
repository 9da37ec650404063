#include "effects/Ink.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/RandomBelow.h"
#include "effects/DarkenPixel.h"

namespace {

// A dimension less one as the bound of RandomBelow; never below 0.
uint32_t SpotBound(int pictureSide) {
    return pictureSide > 1 ? static_cast<uint32_t>(pictureSide - 1) : 0U;
}

// Column j and, where they exist, its left and right neighbours of a row above
// or below the dark pixel.
[[gnu::always_inline]] inline void DarkenNeighbourRow(uint8_t* row, int j, int lastColumn) {
    row[j] = DarkenPixel(row[j], InkEdgeDarkening);
    if (j > 0) row[j - 1] = DarkenPixel(row[j - 1], InkDiagonalDarkening);
    if (j < lastColumn) row[j + 1] = DarkenPixel(row[j + 1], InkDiagonalDarkening);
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

// Pixels that read 16 or more are passed over a window at a time: a loop of
// fixed count with no early exit, which the compiler turns into a few vector
// minimums. Only a window that holds a dark pixel is read byte by byte.
constexpr int Window = 64;

[[gnu::always_inline]] inline bool AllLight(const uint8_t* pixels) {
    uint8_t smallest = UINT8_MAX;
    for (int k = 0; k < Window; ++k) smallest = std::min(smallest, pixels[k]);
    return smallest >= DarkThreshold;
}

// Within a window that holds a dark pixel, eight pixels at a time: a pixel is
// dark when its upper four bits are 0. Subtracting 1 from every byte borrows
// only out of a zero byte, and never below the first one, so the lowest flag
// marks the first dark pixel exactly (flags above it may be false).
static_assert(DarkThreshold == 16, "the eight-at-a-time test looks at the upper four bits");
constexpr uint64_t EveryByte(uint8_t b) {
    return 0x0101010101010101ULL * b;
}

inline uint64_t FirstDarkFlagged(const uint8_t* pixels) {
    uint64_t word;
    std::memcpy(&word, pixels, sizeof word);
    const uint64_t upper = word & EveryByte(0xF0);
    return (upper - EveryByte(0x01)) & ~upper & EveryByte(0x80);
}

// Which of the eight pixels the lowest flag belongs to.
inline int FlaggedPixel(uint64_t flags) {
    if constexpr (std::endian::native == std::endian::little) {
        return std::countr_zero(flags) / 8;
    } else {
        return std::countl_zero(flags) / 8;
    }
}

// The first column from j on whose pixel reads below the threshold now, or the
// width. The tests read the row as it is at this moment, with every change the
// pass has made so far, exactly as a visit would.
[[gnu::always_inline]] inline int NextDark(const uint8_t* row, int j, int width) {
    // Dark pixels come in patches: the next one is the likeliest.
    if (j < width && row[j] < DarkThreshold) return j;
    while (j + Window <= width && AllLight(row + j)) j += Window;
    // The row's last window reaches back over pixels already visited; if it is
    // all light, so is the rest of the row.
    if (j + Window > width && width >= Window && AllLight(row + width - Window)) return width;
    for (; j + 8 <= width; j += 8) {
        const uint64_t flags = FirstDarkFlagged(row + j);
        if (flags != 0) return j + FlaggedPixel(flags);
    }
    while (j < width && row[j] >= DarkThreshold) ++j;
    return j;
}

}  // namespace

// Wider vectors pass over light rows in half the instructions.
__attribute__((target_clones("avx2", "default"))) bool InkPass(TDIB& image) {
    bool done = true;
    const int width = image.Width();
    const int height = image.Height();
    const int lastColumn = width - 1;
    const int lastRow = height - 1;
    // Row i begins lastRow - i rows after the block's start, which is the bottom
    // row: the row above is one row further on, the row below one row back.
    uint8_t* const block = image.PBits();
    const std::ptrdiff_t stride = image.WidthBytes();
    for (int i = 0; i < height; ++i) {
        uint8_t* row = block + (lastRow - i) * stride;
        uint8_t* above = i > 0 ? row + stride : nullptr;
        uint8_t* below = i < lastRow ? row - stride : nullptr;
        for (int j = NextDark(row, 0, width); j < width; j = NextDark(row, j + 1, width)) {
            if (row[j] != 0) done = false;
            if (above != nullptr) DarkenNeighbourRow(above, j, lastColumn);
            if (below != nullptr) DarkenNeighbourRow(below, j, lastColumn);
            row[j] = DarkenPixel(row[j], InkSelfDarkening);
            if (j > 0) row[j - 1] = DarkenPixel(row[j - 1], InkEdgeDarkening);
            if (j < lastColumn) row[j + 1] = DarkenPixel(row[j + 1], InkEdgeDarkening);
        }
    }
    return done;
}
