// The water and the ink on pictures of any size: a field one cell larger than
// the picture each way, the fast forms of the wave step and of the drawing
// equal to the plain ones at every size, and the rain area, the walls, the
// sailer's corner and the ink spots following the picture, with the window's
// picture giving the numbers its rules were written with.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "RunnableForms.h"
#include "SameBlock.h"
#include "WaterFieldFixture.h"
#include "app/BuildTables.h"
#include "core/ColourPlanes.h"
#include "core/RandomBelow.h"
#include "core/TDIB.h"
#include "effects/Ink.h"
#include "water/HeightField.h"
#include "water/PropagateRipples.h"
#include "water/Refraction.h"
#include "water/RenderWater.h"
#include "water/SceneDrops.h"
#include "water/SceneMotion.h"

using namespace SceneDrops;

namespace {

struct PictureSize {
    int width;
    int height;
};

std::string Named(PictureSize size) {
    return std::to_string(size.width) + " x " + std::to_string(size.height);
}

// The window's picture; odd small ones, one shorter than a band of 16 rows
// and one narrower than a block; a wide and a tall one; large ones, the
// widest beyond what 16-bit sample offsets reach.
constexpr PictureSize Sizes[] = {{276, 185}, {31, 17},    {15, 9},      {9, 40},   {640, 90},
                                 {90, 480},  {1280, 720}, {1920, 1080}, {2500, 33}};

// Differs from its neighbours in every direction and is never 0, so that a
// wrong shift and a read outside the picture both show; `salt` makes planes
// unlike.
TDIB HashedPicture(int width, int height, int salt) {
    TDIB picture;
    picture.SetSize(width, height, 8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.SetPixel(x, y, 1 + (x * 37 + y * 101 + salt * 53) % 255);
        }
    }
    return picture;
}

// Every byte of the block set, padding included, so that stray writes show.
TDIB MarkedTarget(int width, int height) {
    TDIB target;
    target.SetSize(width, height, 8);
    std::memset(target.PBits(), 0xEE, target.Size());
    return target;
}

ColourPlanes MarkedPlanes(int width, int height) {
    ColourPlanes planes;
    for (TDIB& plane : planes.planes) {
        plane = MarkedTarget(width, height);
    }
    return planes;
}

using Step = void (*)(CodeForm);
const Step Steps[] = {PropagateRipplesTwelve, PropagateRipplesFour};

std::vector<int16_t> BothPages() {
    return {HeightField.Cells(0), HeightField.Cells(0) + 2 * HeightField.PageCells()};
}

void LoadPages(const std::vector<int16_t>& pages) {
    std::copy(pages.begin(), pages.end(), HeightField.Cells(0));
}

// Surfaces whose slopes reach every kind of shift: beyond the table, around
// its steps, and gentle ripples.
void FillBothPages(std::mt19937& random, int spread) {
    std::uniform_int_distribution<int> height(-spread, spread);
    for (int16_t& h : std::span(HeightField.Cells(0), 2 * HeightField.PageCells())) {
        h = static_cast<int16_t>(height(random));
    }
}

// The cells of page CurrentPage that hold a height.
struct Extent {
    int lowX = INT32_MAX;
    int highX = -1;
    int lowY = INT32_MAX;
    int highY = -1;
};

Extent WetCells() {
    Extent wet;
    const auto page = HeightField[CurrentPage];
    for (int x = 0; x < HeightField.Columns(); ++x) {
        for (int y = 0; y < HeightField.Rows(); ++y) {
            if (page[x][y] != 0) {
                wet = {std::min(wet.lowX, x), std::max(wet.highX, x), std::min(wet.lowY, y),
                       std::max(wet.highY, y)};
            }
        }
    }
    return wet;
}

}  // namespace

class AnySizeWaterTest : public WaterFieldTest {
protected:
    static void SetUpTestSuite() { BuildTables(); }
    void TearDown() override { HeightField.FitPicture(276, 185); }
};

TEST_F(AnySizeWaterTest, FieldIsOneCellLargerThanThePictureAndStartsStill) {
    HeightField.FitPicture(1, 1);
    FillPage(0, 7);
    for (const PictureSize size : Sizes) {
        HeightField.FitPicture(size.width, size.height);
        EXPECT_EQ(HeightField.Columns(), size.width + 1) << Named(size);
        EXPECT_EQ(HeightField.Rows(), size.height + 1) << Named(size);
        EXPECT_TRUE(PageIsZero(0) && PageIsZero(1)) << Named(size);
        FillPage(0, 7);
    }
    // The same size again keeps the surface.
    HeightField.FitPicture(Sizes[std::size(Sizes) - 1].width, Sizes[std::size(Sizes) - 1].height);
    EXPECT_FALSE(PageIsZero(0));
}

TEST_F(AnySizeWaterTest, FastStepAndDrawingEqualThePlainOnesAtEverySize) {
    std::mt19937 random(21);
    for (const PictureSize size : Sizes) {
        HeightField.FitPicture(size.width, size.height);
        const TDIB grey = HashedPicture(size.width, size.height, 0);
        ColourPlanes colour;
        for (int c = 0; c < 3; ++c) {
            colour.planes[static_cast<std::size_t>(c)] = HashedPicture(size.width, size.height, c);
        }
        for (const int spread : {32767, 300, 20}) {
            FillBothPages(random, spread);
            const std::string trace = Named(size) + ", heights up to " + std::to_string(spread);
            for (const Step step : Steps) {
                const std::vector<int16_t> before = BothPages();
                step(CodeForm::Plain);
                const std::vector<int16_t> expected = BothPages();
                for (CodeForm form : FastForms()) {
                    LoadPages(before);
                    step(form);
                    ASSERT_EQ(BothPages(), expected) << trace << ", step, " << NameOf(form);
                }
            }
            TDIB expected = MarkedTarget(size.width, size.height);
            RenderWater(grey, expected, WaterRefraction, CodeForm::Plain);
            ColourPlanes expectedColour = MarkedPlanes(size.width, size.height);
            RenderWater(colour, expectedColour, WaterRefraction, CodeForm::Plain);
            for (CodeForm form : FastForms()) {
                TDIB target = MarkedTarget(size.width, size.height);
                RenderWater(grey, target, WaterRefraction, form);
                ASSERT_TRUE(SameBlock(target, expected)) << trace << ", grey, " << NameOf(form);
                ColourPlanes planes = MarkedPlanes(size.width, size.height);
                RenderWater(colour, planes, WaterRefraction, form);
                for (std::size_t c = 0; c < ChannelCount; ++c) {
                    ASSERT_TRUE(SameBlock(planes.planes[c], expectedColour.planes[c]))
                        << trace << ", plane " << c << ", " << NameOf(form);
                }
            }
        }
    }
}

// The window's picture gives the numbers the rules were written with; other
// sizes the same shares of their own, rounded.
TEST(AnySizeScene, PlacesFollowThePicturesSize) {
    struct Case {
        PictureSize size;
        RainArea rain;
        DropCorner corner;
        BouncerWalls walls;
        int inkSpots;
    };
    const Case cases[] = {
        {{276, 185}, {40, 236, 40, 145}, {80, 80}, {4, 272, 181}, 501},
        {{1920, 1080}, {278, 1642, 234, 846}, {557, 467}, {4, 1916, 1076}, 20346},
        {{1280, 720}, {186, 1094, 156, 564}, {371, 311}, {4, 1276, 716}, 9043},
        {{640, 90}, {93, 547, 19, 71}, {186, 39}, {4, 636, 86}, 565},
        // Smaller than the window's: no fewer ink spots than it has.
        {{90, 480}, {13, 77, 104, 376}, {26, 208}, {4, 86, 476}, 501},
        {{31, 17}, {4, 27, 4, 13}, {9, 7}, {4, 27, 13}, 501},
    };
    for (const Case& c : cases) {
        const int w = c.size.width;
        const int h = c.size.height;
        EXPECT_EQ(RainAreaFor(w, h), c.rain) << Named(c.size);
        EXPECT_EQ(SailerCornerFor(w, h), c.corner) << Named(c.size);
        EXPECT_EQ(BouncerWallsFor(w, h), c.walls) << Named(c.size);
        EXPECT_EQ(InkSpotsFor(w, h), c.inkSpots) << Named(c.size);
    }
}

TEST_F(AnySizeWaterTest, RainFallsAcrossItsAreaAndNeverReachesTheFieldsEdge) {
    for (const PictureSize size : Sizes) {
        HeightField.FitPicture(size.width, size.height);
        const RainArea area = RainAreaFor(size.width, size.height);
        // Right and below the margin, up to the picture's last column and row.
        EXPECT_EQ(area.left + static_cast<int>(area.columns), size.width) << Named(size);
        EXPECT_EQ(area.top + static_cast<int>(area.rows), size.height) << Named(size);
        RandomState = 0;
        const RainDrops rain(size.width, size.height);
        for (int drop = 0; drop < 400; ++drop) {
            rain();
        }
        const Extent wet = WetCells();
        // Drops that would reach the outermost ring are lost whole.
        const bool room = size.width - area.left > 2 * RainRadius + 2 &&
                          size.height - area.top > 2 * RainRadius + 2 &&
                          size.width > 2 * RainRadius + 2 && size.height > 2 * RainRadius + 2;
        if (!room) {
            EXPECT_EQ(wet.highX, -1) << Named(size);
            continue;
        }
        EXPECT_GE(wet.lowX, std::max(area.left - RainRadius, 1)) << Named(size);
        EXPECT_GE(wet.lowY, std::max(area.top - RainRadius, 1)) << Named(size);
        EXPECT_LE(wet.highX, size.width - 1) << Named(size);
        EXPECT_LE(wet.highY, size.height - 1) << Named(size);
        // 400 drops spread over the whole area, not a corner of it.
        EXPECT_LT(wet.lowX, area.left + static_cast<int>(area.columns) / 8) << Named(size);
        EXPECT_GT(wet.highX, size.width - static_cast<int>(area.columns) / 8) << Named(size);
        EXPECT_LT(wet.lowY, area.top + static_cast<int>(area.rows) / 8) << Named(size);
        EXPECT_GT(wet.highY, size.height - static_cast<int>(area.rows) / 8) << Named(size);
    }
}

TEST(AnySizeScene, BouncerTurnsOnlyAfterOvershootingItsPicturesWallsByOneStep) {
    for (const PictureSize size : Sizes) {
        if (size.width < 12 || size.height < 12) {
            continue;  // walls closer than a step
        }
        const BouncerWalls walls = BouncerWallsFor(size.width, size.height);
        BouncerPath bouncer(walls);
        Extent reached{4, 4, 4, 4};
        for (int i = 0; i < 20000; ++i) {
            const DropPlace p = bouncer.Next();
            reached = {std::min<int>(reached.lowX, p.x), std::max<int>(reached.highX, p.x),
                       std::min<int>(reached.lowY, p.y), std::max<int>(reached.highY, p.y)};
        }
        // Steps of 4 across and 3 down: beyond each wall, by one step at most.
        EXPECT_GT(reached.highX, walls.right) << Named(size);
        EXPECT_LE(reached.highX, walls.right + 4) << Named(size);
        EXPECT_EQ(reached.lowX, walls.low - 4) << Named(size);
        EXPECT_GT(reached.highY, walls.bottom) << Named(size);
        EXPECT_LE(reached.highY, walls.bottom + 3) << Named(size);
        EXPECT_EQ(reached.lowY, walls.low - 3) << Named(size);
    }
}

TEST(AnySizeScene, SailerCirclesTheMiddleThroughItsPicturesCorner) {
    BuildTables();
    for (const PictureSize size : Sizes) {
        const auto cx = static_cast<int16_t>(size.width / 2);
        const auto cy = static_cast<int16_t>(size.height / 2);
        const DropCorner corner = SailerCornerFor(size.width, size.height);
        SailerPath sailer(cx, cy, corner);
        // At angle 0 the corner's offset comes out with its coordinates exchanged.
        EXPECT_EQ(sailer.Next(), (DropPlace{static_cast<int16_t>(cx + corner.y - cy),
                                            static_cast<int16_t>(cy + corner.x - cx)}))
            << Named(size);
        const double radius = std::hypot(corner.x - cx, corner.y - cy);
        for (int i = 1; i < 64; ++i) {
            const DropPlace p = sailer.Next();
            EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), radius, 1.5) << Named(size);
        }
    }
}

TEST(AnySizeInk, SpotsFollowThePicturesSizeTwoNumbersEach) {
    for (const PictureSize size : Sizes) {
        TDIB image;
        image.SetSize(size.width, size.height, 8);
        std::memset(image.PBits(), 255, image.Size());
        RandomState = 0;
        DropInkSpots(image, size.width, size.height);
        const uint32_t after = RandomState;
        RandomState = 0;
        const int spots = InkSpotsFor(size.width, size.height);
        int black = 0;
        for (int spot = 0; spot < spots; ++spot) {
            const auto y = static_cast<int>(RandomBelow(static_cast<uint32_t>(size.height - 1)));
            const auto x = static_cast<int>(RandomBelow(static_cast<uint32_t>(size.width - 1)));
            ASSERT_EQ(image.Pixel(x, y), 0) << Named(size) << ", spot " << spot;
        }
        EXPECT_EQ(RandomState, after) << Named(size);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) black += image.Pixel(x, y) == 0;
        }
        EXPECT_LE(black, spots) << Named(size);
    }
}
