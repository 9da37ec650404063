#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "RunnableForms.h"
#include "core/RandomBelow.h"
#include "core/TDIB.h"
#include "effects/Ink.h"

namespace {

TDIB Uniform(int width, int height, int value) {
    TDIB image;
    image.SetSize(width, height, 8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.SetPixel(x, y, value);
    }
    return image;
}

// The image's rows top to bottom, pixels only.
std::vector<std::vector<int>> RowsOf(const TDIB& image) {
    std::vector<std::vector<int>> rows(static_cast<std::size_t>(image.Height()));
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) rows[y].push_back(image.Pixel(x, y));
    }
    return rows;
}

TDIB FromRows(const std::vector<std::vector<int>>& rows) {
    TDIB image = Uniform(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 0);
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) image.SetPixel(x, y, rows[y][x]);
    }
    return image;
}

class InkTest : public ::testing::Test {
protected:
    void SetUp() override { RandomState = 0; }
};

// The pass's rule, checked in every form this processor runs.
class InkPassTest : public InkTest, public testing::WithParamInterface<CodeForm> {
protected:
    bool Pass(TDIB& image) const { return InkPass(image, GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Forms, InkPassTest, testing::ValuesIn(RunnableForms()),
                         [](const auto& info) { return NameOf(info.param); });

TEST_F(InkTest, Constants) {
    EXPECT_EQ(InkSpots, 501);
    EXPECT_EQ(DarkThreshold, 16);
    EXPECT_EQ(InkSelfDarkening, 8);
    EXPECT_EQ(InkEdgeDarkening, 4);
    EXPECT_EQ(InkDiagonalDarkening, 2);
}

// ---- One dark pixel in a field of 100: which neighbours it darkens and by how much.

struct LoneDarkPixelCase {
    const char* where;
    int x;
    int y;
    std::vector<std::vector<int>> after;  // 5 x 4 image
};

TEST_P(InkPassTest, DarkPixelDarkensOnlyNeighboursInsideTheImage) {
    const std::vector<LoneDarkPixelCase> cases = {
        {"middle",
         2,
         1,
         {{100, 98, 96, 98, 100},
          {100, 96, 0, 96, 100},
          {100, 98, 96, 98, 100},
          {100, 100, 100, 100, 100}}},
        {"top-left corner: nothing above or to the left",
         0,
         0,
         {{0, 96, 100, 100, 100},
          {96, 98, 100, 100, 100},
          {100, 100, 100, 100, 100},
          {100, 100, 100, 100, 100}}},
        {"top-right corner: nothing above or to the right",
         4,
         0,
         {{100, 100, 100, 96, 0},
          {100, 100, 100, 98, 96},
          {100, 100, 100, 100, 100},
          {100, 100, 100, 100, 100}}},
        {"bottom-left corner: nothing below or to the left",
         0,
         3,
         {{100, 100, 100, 100, 100},
          {100, 100, 100, 100, 100},
          {96, 98, 100, 100, 100},
          {0, 96, 100, 100, 100}}},
        {"bottom-right corner: nothing below or to the right",
         4,
         3,
         {{100, 100, 100, 100, 100},
          {100, 100, 100, 100, 100},
          {100, 100, 100, 98, 96},
          {100, 100, 100, 96, 0}}},
        {"last column, middle row: the next row's first pixel is untouched",
         4,
         1,
         {{100, 100, 100, 98, 96},
          {100, 100, 100, 96, 0},
          {100, 100, 100, 98, 96},
          {100, 100, 100, 100, 100}}},
        {"first column, middle row: the previous row's last pixel is untouched",
         0,
         2,
         {{100, 100, 100, 100, 100},
          {96, 98, 100, 100, 100},
          {0, 96, 100, 100, 100},
          {96, 98, 100, 100, 100}}},
    };
    for (const LoneDarkPixelCase& c : cases) {
        TDIB image = Uniform(5, 4, 100);
        // Padding bytes (3 per row) must stay as they are.
        for (int y = 0; y < 4; ++y) {
            for (int pad = 5; pad < 8; ++pad) image.ScanLine(y)[pad] = 0x5A;
        }
        image.SetPixel(c.x, c.y, 0);
        EXPECT_TRUE(Pass(image)) << c.where;  // a 0 does not keep the run going
        EXPECT_EQ(RowsOf(image), c.after) << c.where;
        for (int y = 0; y < 4; ++y) {
            for (int pad = 5; pad < 8; ++pad) EXPECT_EQ(image.ScanLine(y)[pad], 0x5A) << c.where;
        }
    }
}

// ---- The dark threshold and the dark pixel's own darkening.

struct ThresholdCase {
    int value;
    bool spreads;
    int after;  // the pixel itself after the pass
    bool done;
};

constexpr ThresholdCase ThresholdCases[] = {
    {0, true, 0, true},       // spreads, but does not keep the run going
    {1, true, 0, false},      //
    {8, true, 0, false},      // 8 -> 0
    {9, true, 1, false},      // 9 -> 1
    {15, true, 7, false},     // 15 -> 7
    {16, false, 16, true},    // 16 does not spread
    {17, false, 17, true},    //
    {200, false, 200, true},  // no signed compare: 200 is not "negative"
    {255, false, 255, true},
};

TEST_P(InkPassTest, ThresholdIsSixteen) {
    for (const ThresholdCase& c : ThresholdCases) {
        TDIB image = Uniform(3, 3, 100);
        image.SetPixel(1, 1, c.value);
        EXPECT_EQ(Pass(image), c.done) << c.value;
        EXPECT_EQ(image.Pixel(1, 1), c.after) << c.value;
        EXPECT_EQ(image.Pixel(1, 0), c.spreads ? 96 : 100) << c.value;  // above
        EXPECT_EQ(image.Pixel(0, 0), c.spreads ? 98 : 100) << c.value;  // diagonal
        EXPECT_EQ(image.Pixel(2, 1), c.spreads ? 96 : 100) << c.value;  // right
        EXPECT_EQ(image.Pixel(2, 2), c.spreads ? 98 : 100) << c.value;  // diagonal below
    }
}

TEST_P(InkPassTest, NeighbourDarkeningStopsAtZero) {
    // Darkened after their visit (above and to the left), 16 and 17 take the
    // amounts 4 and 2; 20 on the diagonal becomes 18. Nothing wraps below 0.
    TDIB image = FromRows({{17, 16, 20}, {16, 0, 100}, {100, 100, 100}});
    EXPECT_TRUE(Pass(image));
    EXPECT_EQ(RowsOf(image),
              (std::vector<std::vector<int>>{{15, 12, 18}, {12, 0, 96}, {98, 96, 98}}));
}

// ---- In-place order: ink runs right and down within a pass.

TEST_P(InkPassTest, InkRunsRightWithinAPass) {
    // [0, 18, 18]: the 18 to the right becomes 14 before it is visited, so it
    // spreads in the same pass, and so on.
    TDIB image = FromRows({{0, 18, 18}});
    EXPECT_FALSE(Pass(image));
    EXPECT_EQ(RowsOf(image), (std::vector<std::vector<int>>{{0, 2, 6}}));
    EXPECT_FALSE(Pass(image));  // the 2 read 2 when visited
    EXPECT_EQ(RowsOf(image), (std::vector<std::vector<int>>{{0, 0, 0}}));
    EXPECT_TRUE(Pass(image));
}

TEST_P(InkPassTest, InkRunsDownWithinAPass) {
    TDIB image = FromRows({{0}, {18}, {18}});
    EXPECT_FALSE(Pass(image));
    EXPECT_EQ(RowsOf(image), (std::vector<std::vector<int>>{{0}, {2}, {6}}));
    EXPECT_FALSE(Pass(image));
    EXPECT_EQ(RowsOf(image), (std::vector<std::vector<int>>{{0}, {0}, {0}}));
    EXPECT_TRUE(Pass(image));
}

TEST_P(InkPassTest, LeftAndUpwardSpreadWaitsForTheNextPass) {
    // The dark pixel at the bottom right takes its upper-left neighbours from 18
    // to 16 and 14 after they were visited: they spread only in the next pass.
    TDIB image = FromRows({{100, 100, 100}, {100, 18, 18}, {100, 18, 0}});
    EXPECT_TRUE(Pass(image));
    EXPECT_EQ(RowsOf(image),
              (std::vector<std::vector<int>>{{100, 100, 100}, {100, 16, 14}, {100, 14, 0}}));
    EXPECT_FALSE(Pass(image));  // the 14s now read 1..15
}

TEST_P(InkPassTest, AllBlackImageIsDoneAfterOnePass) {
    TDIB image = Uniform(276, 185, 0);
    EXPECT_TRUE(Pass(image));
    for (const auto& row : RowsOf(image)) {
        for (int v : row) ASSERT_EQ(v, 0);
    }
}

TEST_P(InkPassTest, PassTakesWidthAndHeightFromTheImage) {
    TDIB image = Uniform(7, 2, 100);
    image.SetPixel(6, 1, 0);
    EXPECT_TRUE(Pass(image));
    EXPECT_EQ(RowsOf(image), (std::vector<std::vector<int>>{{100, 100, 100, 100, 100, 98, 96},
                                                            {100, 100, 100, 100, 100, 96, 0}}));
    TDIB empty;
    EXPECT_TRUE(Pass(empty));
}

TEST_P(InkPassTest, InkEventuallySettles) {
    // 18 turns dark (14) from one edge darkening, so the spots keep spreading.
    TDIB image = Uniform(276, 185, 18);
    DropInkSpots(image, 276, 185);
    int passes = 1;
    while (!Pass(image)) {
        ++passes;
        ASSERT_LT(passes, 1000);
    }
    EXPECT_GT(passes, 1);
}

// ---- Spots.

TEST_F(InkTest, FirstThreeSpotsAfterStart) {
    // Row first, then column: column 8 row 0; column 55 row 158; column 184 row 50.
    const std::pair<int, int> expected[] = {{8, 0}, {55, 158}, {184, 50}};
    for (const auto& [x, y] : expected) {
        const auto row = static_cast<int>(RandomBelow(184));
        const auto column = static_cast<int>(RandomBelow(275));
        EXPECT_EQ(column, x);
        EXPECT_EQ(row, y);
    }

    RandomState = 0;
    TDIB image = Uniform(276, 185, 255);
    DropInkSpots(image, 276, 185);
    for (const auto& [x, y] : expected) EXPECT_EQ(image.Pixel(x, y), 0);
    // Column and row swapped would land elsewhere.
    EXPECT_EQ(image.Pixel(158, 55), 255);
}

TEST_F(InkTest, SpotsAreExactlyTheRandomSequenceRowFirst) {
    std::set<std::pair<int, int>> expected;
    for (int spot = 0; spot < 501; ++spot) {
        const auto y = static_cast<int>(RandomBelow(184));
        const auto x = static_cast<int>(RandomBelow(275));
        expected.insert({x, y});
    }
    const uint32_t stateAfter = RandomState;

    RandomState = 0;
    TDIB image = Uniform(276, 185, 255);
    DropInkSpots(image, 276, 185);
    EXPECT_EQ(RandomState, stateAfter);  // 1,002 numbers drawn
    std::set<std::pair<int, int>> spots;
    for (int y = 0; y < 185; ++y) {
        for (int x = 0; x < 276; ++x) {
            if (image.Pixel(x, y) == 0) {
                spots.insert({x, y});
            } else {
                ASSERT_EQ(image.Pixel(x, y), 255);
            }
        }
    }
    EXPECT_EQ(spots, expected);
}

TEST_F(InkTest, SpotsNeverFallInTheLastRowOrColumn) {
    TDIB image = Uniform(276, 185, 255);
    for (int run = 0; run < 200; ++run) DropInkSpots(image, 276, 185);
    for (int y = 0; y < 185; ++y) EXPECT_EQ(image.Pixel(275, y), 255) << y;
    for (int x = 0; x < 276; ++x) EXPECT_EQ(image.Pixel(x, 184), 255) << x;

    // With a 3 x 2 picture all 501 spots land in row 0, columns 0 and 1.
    TDIB tiny = Uniform(3, 2, 255);
    DropInkSpots(tiny, 3, 2);
    EXPECT_EQ(RowsOf(tiny), (std::vector<std::vector<int>>{{0, 0, 255}, {255, 255, 255}}));
}

TEST_F(InkTest, SpotsTakeThePicturesSizeAndClipToTheImage) {
    // The bounds come from the picture's size; the writes clip to the image.
    TDIB image = Uniform(100, 60, 255);
    DropInkSpots(image, 276, 185);
    RandomState = 0;
    std::set<std::pair<int, int>> expected;
    for (int spot = 0; spot < 501; ++spot) {
        const auto y = static_cast<int>(RandomBelow(184));
        const auto x = static_cast<int>(RandomBelow(275));
        if (x < 100 && y < 60) expected.insert({x, y});
    }
    ASSERT_FALSE(expected.empty());
    std::set<std::pair<int, int>> spots;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (image.Pixel(x, y) == 0) spots.insert({x, y});
        }
    }
    EXPECT_EQ(spots, expected);
}

}  // namespace
