// Ink on a colour picture: the spots drawn once and blackened in every plane;
// each pass the grey pass on every plane, in every code form; and the run's
// length, which is the one thing in colour that the planes decide together.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "RunnableForms.h"
#include "SameBlock.h"
#include "UnlikePlanes.h"
#include "core/ColourPlanes.h"
#include "core/RandomBelow.h"
#include "core/TDIB.h"
#include "effects/Ink.h"

namespace {

class ColourInkTest : public ::testing::Test {
protected:
    void SetUp() override { RandomState = 0; }
};

// ---- Spots.

struct SpotCase {
    const char* name;
    int width;  // of the image; the spots' bounds come from the picture's 276 x 185
    int height;
    uint32_t startState;
};

constexpr SpotCase SpotCases[] = {
    {"the picture's size, from the start", 276, 185, 0},
    {"the picture's size, later in the sequence", 276, 185, 0x9E3779B9U},
    {"smaller than the picture: spots clip", 100, 60, 12345},
};

TEST_F(ColourInkTest, SpotsAreTheGreyCallsDrawnOnceAndBlackInEveryPlane) {
    for (const SpotCase& c : SpotCases) {
        SCOPED_TRACE(c.name);
        ColourPlanes colour = UnlikePlanes(c.width, c.height);
        ColourPlanes expected = CopyOf(colour);
        RandomState = c.startState;
        DropInkSpots(colour, 276, 185);
        const uint32_t colourState = RandomState;

        uint32_t greyState = 0;
        for (std::size_t p = 0; p < ChannelCount; ++p) {
            RandomState = c.startState;
            DropInkSpots(expected.planes[p], 276, 185);
            greyState = RandomState;
            EXPECT_TRUE(SameBlock(colour.planes[p], expected.planes[p])) << "channel " << p;
        }
        EXPECT_EQ(colourState, greyState);  // 1,002 numbers, not three times as many
    }
}

// ---- Passes: channel c after k passes is the plain grey pass applied k times
// to plane c, however long the plane would have lasted on its own.

// Runs colour passes in the form until one is done, beside the plain grey
// passes of copies of the planes. Checks every pass and returns the number of
// passes each plane's own grey run lasted and the colour run's length, last.
std::vector<int> CheckRunAgainstGreyRuns(ColourPlanes colour, CodeForm form) {
    ColourPlanes grey = CopyOf(colour);
    std::vector<int> ownLength(ChannelCount, 0);
    for (int pass = 1;; ++pass) {
        const bool colourDone = InkPass(colour, form);
        bool allDone = true;
        for (std::size_t c = 0; c < ChannelCount; ++c) {
            const bool done = InkPass(grey.planes[c], CodeForm::Plain);
            if (done && ownLength[c] == 0) ownLength[c] = pass;
            allDone = allDone && done;
            EXPECT_TRUE(SameBlock(colour.planes[c], grey.planes[c]))
                << "channel " << c << ", pass " << pass;
        }
        EXPECT_EQ(colourDone, allDone) << "pass " << pass;
        if (colourDone || ::testing::Test::HasFailure() || pass == 3000) {
            ownLength.push_back(pass);
            return ownLength;
        }
    }
}

// Planes that settle after different numbers of passes: the picture's inverse,
// dark nowhere but at the spots, ends after its first pass on its own, yet goes
// on darkening; the picture and an even 20 each take their own time.
ColourPlanes SettlingPlanes() {
    ColourPlanes colour = UnlikePlanes(276, 185);
    colour.planes[2] = PlaneOf(276, 185, [](int, int) { return 20; });
    DropInkSpots(colour, 276, 185);
    return colour;
}

TEST_F(ColourInkTest, RunLastsAsLongAsNoPlaneMeetsADarkPixelAndEachChannelFollowsItsPlane) {
    const ColourPlanes start = SettlingPlanes();
    for (CodeForm form : RunnableForms()) {
        SCOPED_TRACE(NameOf(form));
        const std::vector<int> lengths = CheckRunAgainstGreyRuns(CopyOf(start), form);
        ASSERT_FALSE(HasFailure());
        const int colourLength = lengths.back();
        const std::vector<int> own(lengths.begin(), lengths.end() - 1);
        // The fixture: three different own lengths, the inverse's a single pass.
        EXPECT_EQ(own[1], 1);
        EXPECT_NE(own[0], own[2]);
        EXPECT_GT(std::min(own[0], own[2]), 1);
        EXPECT_GE(colourLength, *std::max_element(own.begin(), own.end()));
        EXPECT_LT(colourLength, 3000);
    }
}

TEST_F(ColourInkTest, EveryFormFollowsTheGreyPassOnUnlikePlanes) {
    // Sizes about the fast form's 64-column windows, each plane's values of
    // its own kind, no spots: the planes' own dark pixels start the ink.
    for (CodeForm form : RunnableForms()) {
        for (int width : {5, 63, 64, 65, 129, 276}) {
            SCOPED_TRACE(NameOf(form) + " width " + std::to_string(width));
            CheckRunAgainstGreyRuns(UnlikePlanes(width, 9, static_cast<unsigned>(width)), form);
        }
    }
}

// The rule by hand on one row: red alone would end after pass 1 with
// {0, 16, 100}; it goes on while green has dark pixels that are not black.
TEST_F(ColourInkTest, PlaneThatWouldHaveEndedGoesOnWithTheOthers) {
    const std::vector<std::vector<int>> red = {{0, 16, 100}, {0, 4, 96}, {0, 0, 92}};
    const std::vector<std::vector<int>> green = {{0, 6, 96}, {0, 0, 92}, {0, 0, 88}};
    const bool done[] = {false, false, true};
    for (CodeForm form : RunnableForms()) {
        SCOPED_TRACE(NameOf(form));
        ColourPlanes colour;
        // Column 3 is the row's padding.
        colour.planes = {PlaneOf(3, 1, [](int x, int) { return x == 0   ? 0
                                                               : x == 1 ? 20
                                                                        : 100; }),
                         PlaneOf(3, 1, [](int x, int) { return x == 0   ? 0
                                                               : x == 1 ? 18
                                                                        : 100; }),
                         PlaneOf(3, 1, [](int, int) { return 200; })};
        for (std::size_t pass = 0; pass < 3; ++pass) {
            EXPECT_EQ(InkPass(colour, form), done[pass]) << "pass " << pass + 1;
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(colour.planes[0].Pixel(x, 0), red[pass][x]) << "pass " << pass + 1;
                EXPECT_EQ(colour.planes[1].Pixel(x, 0), green[pass][x]) << "pass " << pass + 1;
                EXPECT_EQ(colour.planes[2].Pixel(x, 0), 200);
            }
        }
    }
}

}  // namespace
