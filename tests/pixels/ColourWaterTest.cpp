// The water drawn over a colour picture: every channel, in every form this
// processor runs, is the plain grey drawing of its plane through the same
// surface, with the grey form's clipping, and unlike planes are refused before
// a pixel is written.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ColourPictures.h"
#include "RunnableForms.h"
#include "WaterFieldFixture.h"
#include "app/BuildTables.h"
#include "core/ColourPlanes.h"
#include "core/LookupTables.h"
#include "water/HeightField.h"
#include "water/PropagateRipples.h"
#include "water/Refraction.h"
#include "water/RenderWater.h"

namespace {

// Ways to stir the water; each leaves page NextPage to be drawn.
struct Stir {
    std::string name;
    std::function<void(std::mt19937&)> stir;
};

int Between(std::mt19937& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

void FillBothPages(const std::function<int16_t()>& height) {
    for (int16_t& h : std::span(&HeightField[0][0][0], std::size_t{2} * HeightField.PageCells())) {
        h = height();
    }
}

const std::vector<Stir>& Stirs() {
    static const std::vector<Stir> stirs = {
        {"drops spreading as rings",
         [](std::mt19937& random) {
             for (int step = 0; step < 60; ++step) {
                 if (step % 3 == 0) {
                     StampDrop(Between(random, 20, 256), Between(random, 20, 165),
                               Between(random, 2, 18),
                               static_cast<int16_t>(Between(random, -900, 900)));
                 }
                 PropagateRipples(RippleNeighbourhood::Twelve);
                 std::swap(CurrentPage, NextPage);
             }
             std::swap(CurrentPage, NextPage);
         }},
        {"any 16-bit height",
         [](std::mt19937& random) {
             FillBothPages([&] { return static_cast<int16_t>(random()); });
         }},
        {"slopes around the table's steps",
         [](std::mt19937& random) {
             FillBothPages([&] { return static_cast<int16_t>(Between(random, -300, 300)); });
         }},
    };
    return stirs;
}

struct Size {
    int width;
    int height;
};

// Targets the size of the picture, larger than the field, smaller, odd, and
// narrower than a block of the fast form.
constexpr Size TargetSizes[] = {{276, 185}, {300, 200}, {200, 100}, {277, 186},
                                {17, 33},   {13, 7},    {1, 1}};
constexpr Size PictureSizes[] = {{276, 185}, {101, 61}, {320, 240}};

// A table the fast form cannot look up by quarters: it draws by the rule.
Refraction Lopsided() {
    uint8_t table[SlopeCount];
    for (int slope = -SlopeOffset; slope < SlopeCount - SlopeOffset; ++slope) {
        table[slope + SlopeOffset] = static_cast<uint8_t>(slope < 0 ? -slope / 12 : slope / 16);
    }
    return PrepareRefraction(table);
}

// Drawn in the given form, against each plane drawn in grey by the rule.
void ExpectChannelsAreGreyDrawings(const ColourPlanes& picture, ColourPlanes target,
                                   const Refraction& refraction, CodeForm form) {
    ColourPlanes expected = target;
    RenderWater(picture, target, refraction, form);
    for (std::size_t c = 0; c < ChannelCount; ++c) {
        RenderWater(picture.planes[c], expected.planes[c], refraction, CodeForm::Plain);
    }
    ASSERT_TRUE(SamePlanes(target, expected));
}

template <typename F>
std::string ErrorOf(F f) {
    try {
        f();
    } catch (const EDIBError& error) {
        return error.what();
    }
    return "";
}

}  // namespace

class ColourWaterTest : public WaterFieldTest {
protected:
    static void SetUpTestSuite() { BuildTables(); }
};

TEST_F(ColourWaterTest, EveryChannelIsThePlainGreyDrawingOfItsPlane) {
    std::mt19937 random(11);
    const Refraction lopsided = Lopsided();
    const Refraction* const refractions[] = {&WaterRefraction, &lopsided};
    for (const Stir& stir : Stirs()) {
        FillPage(0, 0);
        FillPage(1, 0);
        stir.stir(random);
        ASSERT_FALSE(PageIsZero(NextPage)) << stir.name;
        for (const Size& pictureSize : PictureSizes) {
            const ColourPlanes picture = UnlikePlanes(pictureSize.width, pictureSize.height);
            for (const Size& size : TargetSizes) {
                for (const Refraction* refraction : refractions) {
                    for (CodeForm form : RunnableForms()) {
                        SCOPED_TRACE(stir.name + ", picture " + std::to_string(pictureSize.width) +
                                     " x " + std::to_string(pictureSize.height) + ", target " +
                                     std::to_string(size.width) + " x " +
                                     std::to_string(size.height) +
                                     (refraction == &lopsided ? ", lopsided table" : "") + ", " +
                                     NameOf(form));
                        ExpectChannelsAreGreyDrawings(
                            picture, NoisePlanes(size.width, size.height, 12), *refraction, form);
                    }
                }
            }
        }
    }
}

// The fast form keeps a copy of each plane from frame to frame: a change to
// one plane alone, or a grey frame drawn in between from another picture,
// must show in the next colour frame as the rule draws it.
TEST_F(ColourWaterTest, FramesSeeEveryPlaneAsItIsNow) {
    std::mt19937 random(13);
    Stirs()[0].stir(random);
    for (CodeForm form : RunnableForms()) {
        for (Channel changed : Channels) {
            SCOPED_TRACE(std::string(NameOf(changed)) + ", " + NameOf(form));
            ColourPlanes picture = UnlikePlanes(276, 185);
            ExpectChannelsAreGreyDrawings(picture, NoisePlanes(276, 185, 14), WaterRefraction,
                                          form);
            // The last row and column are the edges of the kept copies.
            for (int x = 0; x < 276; ++x) {
                picture[changed].SetPixel(x, 184, picture[changed].Pixel(x, 184) ^ 0x55);
            }
            for (int y = 0; y < 185; ++y) {
                picture[changed].SetPixel(275, y, picture[changed].Pixel(275, y) ^ 0x55);
            }
            ExpectChannelsAreGreyDrawings(picture, NoisePlanes(276, 185, 14), WaterRefraction,
                                          form);
            TDIB greyTarget = NoisePlanes(276, 185, 15)[Channel::Red];
            RenderWater(NoisePlanes(276, 185, 16)[Channel::Red], greyTarget, WaterRefraction, form);
            ExpectChannelsAreGreyDrawings(picture, NoisePlanes(276, 185, 14), WaterRefraction,
                                          form);
        }
    }
}

TEST_F(ColourWaterTest, UnlikePlanesAreRefusedBeforeAnyPixelIsWritten) {
    struct Case {
        std::string name;
        std::function<void(ColourPlanes& picture, ColourPlanes& target)> spoil;
        std::string error;
    };
    const Case cases[] = {
        {"picture's green plane smaller",
         [](ColourPlanes& p, ColourPlanes&) { p[Channel::Green].SetSize(100, 50, 8); },
         "The picture's green plane is 100 x 50, not its red plane's 276 x 185"},
        {"picture's blue plane empty",
         [](ColourPlanes& p, ColourPlanes&) { p[Channel::Blue] = TDIB(); },
         "The picture's blue plane is 0 x 0, not its red plane's 276 x 185"},
        {"target's blue plane larger",
         [](ColourPlanes&, ColourPlanes& t) { t[Channel::Blue].SetSize(300, 200, 8); },
         "The working image's blue plane is 300 x 200, not its red plane's 276 x 185"},
        {"target's red plane alone smaller",
         [](ColourPlanes&, ColourPlanes& t) { t[Channel::Red].SetSize(10, 10, 8); },
         "The working image's green plane is 276 x 185, not its red plane's 10 x 10"},
    };
    HeightField[NextPage][100][100] = 500;
    for (const Case& c : cases) {
        for (CodeForm form : RunnableForms()) {
            ColourPlanes picture = UnlikePlanes(276, 185);
            ColourPlanes target = NoisePlanes(276, 185, 17);
            c.spoil(picture, target);
            const ColourPlanes before = target;
            EXPECT_EQ(ErrorOf([&] { RenderWater(picture, target, WaterRefraction, form); }),
                      c.error)
                << c.name << ", " << NameOf(form);
            EXPECT_TRUE(SamePlanes(target, before)) << c.name << ", " << NameOf(form);
        }
    }
}
