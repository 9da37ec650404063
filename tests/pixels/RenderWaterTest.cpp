#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "RunnableForms.h"
#include "WaterFieldFixture.h"
#include "app/BuildTables.h"
#include "core/LookupTables.h"
#include "water/HeightField.h"
#include "water/Refraction.h"
#include "water/RenderWater.h"

namespace {

// Differs from its neighbours in every direction and is never 0, so a wrong
// shift and a read from outside the picture both show.
TDIB MakePicture() {
    TDIB picture;
    picture.SetSize(PictureWidth, PictureHeight, 8);
    for (int y = 0; y < PictureHeight; ++y) {
        for (int x = 0; x < PictureWidth; ++x) {
            picture.SetPixel(x, y, 1 + (x * 37 + y * 101) % 255);
        }
    }
    return picture;
}

TDIB MakeTarget(int width, int height, uint8_t fill) {
    TDIB target;
    target.SetSize(width, height, 8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            target.SetPixel(x, y, fill);
        }
    }
    return target;
}

struct Height {
    int x, y;
    int16_t h;
};

// Target pixel (x, y) must show picture pixel (u, v).
struct Source {
    int x, y, u, v;
};

}  // namespace

// Every case in every form the processor runs.
class RenderWaterTest : public WaterFieldTest, public testing::WithParamInterface<CodeForm> {
protected:
    static void SetUpTestSuite() { BuildTables(); }

    void Render(TDIB& target, const Refraction& refraction = WaterRefraction) const {
        RenderWater(picture_, target, refraction, GetParam());
    }

    const TDIB picture_ = MakePicture();
};

INSTANTIATE_TEST_SUITE_P(Forms, RenderWaterTest, testing::ValuesIn(RunnableForms()),
                         [](const auto& info) { return NameOf(info.param); });

TEST_P(RenderWaterTest, StillWaterShowsThePictureUnchanged) {
    TDIB target = MakeTarget(PictureWidth, PictureHeight, 0);
    Render(target);
    for (int y = 0; y < PictureHeight; ++y) {
        for (int x = 0; x < PictureWidth; ++x) {
            ASSERT_EQ(target.Pixel(x, y), picture_.Pixel(x, y)) << "pixel " << x << ", " << y;
        }
    }
}

// A height h at one cell gives slopes at three pixels: -h horizontally and
// vertically at the cell, +h horizontally at its left, +h vertically above it.
TEST_P(RenderWaterTest, EachPixelIsShiftedByItsOwnSlopes) {
    ASSERT_EQ(RefractionTable[SlopeOffset + 100], 6);
    ASSERT_EQ(RefractionTable[SlopeOffset - 100], 6);
    struct Case {
        std::string name;
        std::vector<Height> heights;
        std::vector<Source> shifted;  // every other pixel shows its own picture pixel
    };
    const Case cases[] = {
        {"100", {{50, 40, 100}}, {{50, 40, 44, 34}, {49, 40, 55, 40}, {50, 39, 50, 45}}},
        {"15: no shift", {{50, 40, 15}}, {}},
        {"-15: no shift", {{50, 40, -15}}, {}},
        {"16: one pixel", {{50, 40, 16}}, {{50, 40, 49, 39}, {49, 40, 50, 40}, {50, 39, 50, 40}}},
        {"-16: one pixel", {{50, 40, -16}}, {{50, 40, 51, 41}, {49, 40, 48, 40}, {50, 39, 50, 38}}},
        {"255: last entry",
         {{50, 40, 255}},
         {{50, 40, 34, 24}, {49, 40, 65, 40}, {50, 39, 50, 55}}},
        // Slope 256 has no entry: it takes the nearer end's 16, as -256 has.
        {"-256: beyond the table",
         {{50, 40, -256}},
         {{50, 40, 66, 56}, {49, 40, 33, 40}, {50, 39, 50, 23}}},
        {"30000: far beyond the table",
         {{50, 40, 30000}},
         {{50, 40, 34, 24}, {49, 40, 65, 40}, {50, 39, 50, 55}}},
        // 0 - (-32768) wraps to -32768: the slope falls.
        {"-32768: wrapped slope",
         {{50, 40, -32768}},
         {{50, 40, 34, 24}, {49, 40, 33, 40}, {50, 39, 50, 23}}},
        // 20000 - (-20000) wraps to -25536.
        {"wrapped difference",
         {{50, 40, -20000}, {51, 40, 20000}},
         {{49, 40, 33, 40},
          {50, 40, 34, 56},
          {51, 40, 35, 24},
          {50, 39, 50, 23},
          {51, 39, 51, 55}}},
        {"left edge, slope -16", {{1, 60, -16}}, {{0, 60, -1, 60}, {1, 60, 2, 61}, {1, 59, 1, 58}}},
        {"left edge, slope -300",
         {{1, 60, -300}},
         {{0, 60, -16, 60}, {1, 60, 17, 76}, {1, 59, 1, 43}}},
        {"top edge, slope -16", {{60, 1, -16}}, {{60, 0, 60, -1}, {60, 1, 61, 2}, {59, 1, 58, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillPage(0, 0);
        FillPage(1, 0);
        for (const Height& cell : c.heights) {
            HeightField[NextPage][cell.x][cell.y] = cell.h;
        }
        HeightField[CurrentPage][200][100] = 5000;  // the other page must not show

        TDIB target = MakeTarget(PictureWidth, PictureHeight, 0);
        Render(target);

        for (int y = 0; y < PictureHeight; ++y) {
            for (int x = 0; x < PictureWidth; ++x) {
                int u = x;
                int v = y;
                for (const Source& s : c.shifted) {
                    if (s.x == x && s.y == y) {
                        u = s.u;
                        v = s.v;
                    }
                }
                const bool outside = u < 0 || v < 0 || u >= PictureWidth || v >= PictureHeight;
                const int expected = outside ? 0 : picture_.Pixel(u, v);
                ASSERT_EQ(target.Pixel(x, y), expected) << "pixel " << x << ", " << y;
            }
        }
    }
}

// Each slope takes its own entry, so a table whose falling slopes shift further
// than its rising ones tells a look-up by the slope's magnitude from one by
// the slope itself.
TEST_P(RenderWaterTest, EachSlopeTakesItsOwnEntry) {
    uint8_t lopsided[SlopeCount];
    for (int slope = -SlopeOffset; slope < SlopeCount - SlopeOffset; ++slope) {
        lopsided[slope + SlopeOffset] = static_cast<uint8_t>(slope < 0 ? -slope / 12 : slope / 16);
    }
    HeightField[NextPage][50][40] = 100;
    TDIB target = MakeTarget(PictureWidth, PictureHeight, 0);
    Render(target, PrepareRefraction(lopsided));
    EXPECT_EQ(target.Pixel(50, 40), picture_.Pixel(42, 32));  // both slopes -100: 8 back
    EXPECT_EQ(target.Pixel(49, 40), picture_.Pixel(55, 40));  // +100: 6 along
    EXPECT_EQ(target.Pixel(50, 39), picture_.Pixel(50, 45));
    EXPECT_EQ(target.Pixel(51, 40), picture_.Pixel(51, 40));
}

TEST_P(RenderWaterTest, LargerTargetGetsZeroInTheFieldsLastColumnAndRowAndNothingBeyond) {
    constexpr uint8_t Untouched = 0xEE;
    TDIB target = MakeTarget(300, 200, Untouched);
    Render(target);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            int expected = Untouched;
            if (x < PictureWidth && y < PictureHeight) {
                expected = picture_.Pixel(x, y);
            } else if (x < HeightField.Columns() && y < HeightField.Rows()) {
                expected = 0;
            }
            ASSERT_EQ(target.Pixel(x, y), expected) << "pixel " << x << ", " << y;
        }
    }
}

// The last column and row have no right or lower neighbour in the field; they
// see still water there. Heights are put on the outer ring here only to make
// those slopes visible.
TEST_P(RenderWaterTest, BeyondTheFieldTheSurfaceCountsAsStill) {
    HeightField[NextPage][HeightField.Columns() - 1][50] = 100;
    HeightField[NextPage][100][HeightField.Rows() - 1] = 100;
    TDIB target = MakeTarget(300, 200, 0xEE);
    Render(target);
    EXPECT_EQ(target.Pixel(276, 50), picture_.Pixel(270, 44));
    EXPECT_EQ(target.Pixel(100, 185), picture_.Pixel(94, 179));
}

TEST_P(RenderWaterTest, SmallerTargetReceivesOnlyItsOwnPixels) {
    HeightField[NextPage][150][90] = 100;  // inside the target, so its shifts show
    TDIB target = MakeTarget(200, 100, 0);
    Render(target);
    ASSERT_EQ(target.Width(), 200);
    ASSERT_EQ(target.Height(), 100);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            const int expected = x == 150 && y == 90   ? picture_.Pixel(144, 84)
                                 : x == 149 && y == 90 ? picture_.Pixel(155, 90)
                                 : x == 150 && y == 89 ? picture_.Pixel(150, 95)
                                                       : picture_.Pixel(x, y);
            ASSERT_EQ(target.Pixel(x, y), expected) << "pixel " << x << ", " << y;
        }
    }
}
