// What the saver sends of a frame: the changed pixels' rectangles, strip by
// strip, and its record of the screen brought up to date.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "saver/ChangedBlocks.h"

namespace {

// Each test compares a frame with a record of the previous one through ChangedBlocks, then checks
// both the rectangles returned and the record, which the call updates in place. The small frame
// lets the expected rectangles be worked out by hand.
constexpr int Width = 10;
constexpr int Height = 8;

struct Case {
    const char* name;
    std::vector<std::pair<int, int>> changed;  // (x, y) of each changed pixel
    int stripRows;
    // Each rectangle is x, y, width, height, and the order of the list matters.
    std::vector<BlockRect> expected;
};

class ChangedBlocksCases : public testing::TestWithParam<Case> {};

TEST_P(ChangedBlocksCases, CoverEveryChangeStripByStrip) {
    for (const int bytes : {1, 4}) {
        std::vector<uint8_t> before(Width * Height * bytes, 7);
        std::vector<uint8_t> now = before;
        for (const auto& [x, y] : GetParam().changed) {
            // One byte of the pixel, the last: every byte of a pixel counts.
            now[static_cast<std::size_t>((y * Width + x) * bytes + bytes - 1)] = 9;
        }
        const auto stride = static_cast<std::size_t>(Width * bytes);
        EXPECT_EQ(ChangedBlocks(now.data(), stride, before.data(), stride, Width, bytes, 0, Height,
                                GetParam().stripRows),
                  GetParam().expected)
            << GetParam().name << ", " << bytes << " bytes a pixel";
        EXPECT_EQ(before, now) << "the record is not brought up to date";
        // A second call on the same frame must find nothing, since the first has copied the
        // changes into the record.
        EXPECT_TRUE(ChangedBlocks(now.data(), stride, before.data(), stride, Width, bytes, 0,
                                  Height, GetParam().stripRows)
                        .empty());
    }
}

// Changes within one strip share a single bounding rectangle: (1, 0) and (8, 2) span columns 1 to
// 8 and rows 0 to 2, giving {1, 0, 8, 3}. In different strips they stay apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedBlocksCases,
    testing::Values(Case{"still", {}, 4, {}}, Case{"one pixel", {{3, 5}}, 4, {{3, 5, 1, 1}}},
                    Case{"two in a strip", {{1, 0}, {8, 2}}, 4, {{1, 0, 8, 3}}},
                    Case{"a strip apart", {{1, 0}, {8, 6}}, 4, {{1, 0, 1, 1}, {8, 6, 1, 1}}},
                    Case{"corners", {{0, 0}, {9, 7}}, 8, {{0, 0, 10, 8}}},
                    Case{"one-row strips", {{2, 1}, {4, 2}}, 1, {{2, 1, 1, 1}, {4, 2, 1, 1}}}));

TEST(ChangedBlocks, OnlyTheRowsAskedForAreCompared) {
    std::vector<uint8_t> before(Width * Height, 0);
    std::vector<uint8_t> now(Width * Height, 1);
    // This asks for two rows from row 3, in strips of 4. Strips are counted from the top of the
    // frame and not from the first row asked for, so rows 3 and 4 fall into different strips and
    // give two rectangles.
    const auto blocks = ChangedBlocks(now.data(), Width, before.data(), Width, Width, 1, 3, 2, 4);
    EXPECT_EQ(blocks, (std::vector<BlockRect>{{0, 3, Width, 1}, {0, 4, Width, 1}}));
    // Every pixel differs, so a record row still at 0 proves that the row was left out.
    EXPECT_EQ(before[2 * Width], 0) << "row 2 was not asked for";
    EXPECT_EQ(before[5 * Width], 0) << "row 5 was not asked for";
}

}  // namespace
