// Frames shown as crisp blocks: each pixel n x n, only the rows asked for.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "saver/BlockEnlarge.h"

namespace {

// Both tests run EnlargeRows on a few known pixels and compare the entire target buffer, so a
// write outside the requested area fails as surely as a wrong pixel. The first varies the factor
// with one-byte pixels and padded rows; the second uses four-byte pixels and enlarges a single
// source row.
TEST(BlockEnlarge, EachGreyPixelBecomesABlockOfItsValue) {
    constexpr int Width = 3;
    constexpr int Height = 2;
    const std::vector<uint8_t> source{1, 2, 3, 4, 5, 6};
    for (const int n : {1, 2, 3, 8}) {
        const int stride = Width * n + 5;  // padded rows stay untouched
        // 0xEE is not among the source values, so a stray write into the padding shows.
        std::vector<uint8_t> shown(static_cast<std::size_t>(stride * Height * n), 0xEE);
        EnlargeRows(source.data(), Width, shown.data(), static_cast<std::size_t>(stride), Width, 1,
                    n, 0, Height);
        for (int y = 0; y < Height * n; ++y) {
            for (int x = 0; x < stride; ++x) {
                // With n = 2, the point x = 3, y = 2 maps to source[1 * 3 + 1], which is 5.
                const uint8_t expected = x < Width * n ? source[(y / n) * Width + x / n] : 0xEE;
                ASSERT_EQ(shown[static_cast<std::size_t>(y * stride + x)], expected)
                    << "n " << n << " at " << x << ", " << y;
            }
        }
    }
}

TEST(BlockEnlarge, ColourPixelsStayWholeAndOnlyTheRowsAskedForChange) {
    const std::vector<uint32_t> source{0xFF102030, 0xFF405060, 0xFF708090,
                                       0xFFA0B0C0, 0xFFD0E0F0, 0xFF010203};
    constexpr int N = 2;
    std::vector<uint32_t> shown(4 * 6, 0);
    // Strides are in bytes, while the last two arguments are the first source row and the number
    // of source rows. Row 1 at factor 2 fills target rows 2 and 3 only.
    EnlargeRows(reinterpret_cast<const uint8_t*>(source.data()), 2 * 4,
                reinterpret_cast<uint8_t*>(shown.data()), 4 * 4, 2, 4, N, 1, 1);
    const std::vector<uint32_t> expected{0,          0,          0,          0,           //
                                         0,          0,          0,          0,           //
                                         0xFF708090, 0xFF708090, 0xFFA0B0C0, 0xFFA0B0C0,  //
                                         0xFF708090, 0xFF708090, 0xFFA0B0C0, 0xFFA0B0C0,  //
                                         0,          0,          0,          0,           //
                                         0,          0,          0,          0};
    EXPECT_EQ(shown, expected);
}

}  // namespace
