// A colour GIF's one palette: chosen the same way every time, black first,
// the run's own colours when they fit, and each pixel given its nearest.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "recorder/GifPalette.h"

namespace {

int Distance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (const int shift : {16, 8, 0}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

// Many colours in tight clusters: 16 centres, 25 colours within 2 of each.
std::vector<uint32_t> Clusters() {
    std::vector<uint32_t> sample;
    for (uint32_t centre = 0; centre < 16; ++centre) {
        const uint32_t r = 20 + centre * 13;
        const uint32_t g = 235 - centre * 11;
        const uint32_t b = 61 + (centre * 37) % 150;
        for (uint32_t d = 0; d < 25; ++d) {
            const uint32_t pixel = (r + d % 5 - 2) << 16 | (g + d / 5 - 2) << 8 | b;
            sample.insert(sample.end(), 1 + d % 3, 0xFF000000 | pixel);
        }
    }
    return sample;
}

TEST(GifPalette, FewColoursAreKeptExactlyAfterBlack) {
    struct Case {
        const char* what;
        std::vector<uint32_t> sample;
        std::vector<uint32_t> colours;
        int tableSize;
    };
    std::vector<uint32_t> most;  // 255 colours besides black
    for (uint32_t i = 255; i >= 1; --i) {
        most.push_back(0xFF000000 | i * 0x010203);
        most.push_back(0xFF000000);
    }
    std::vector<uint32_t> mostColours = {0};
    for (uint32_t i = 1; i <= 255; ++i) {
        mostColours.push_back(i * 0x010203 & 0xFFFFFF);
    }
    std::ranges::sort(mostColours);
    const Case cases[] = {
        {"nothing", {}, {0}, 2},
        {"black alone", {0xFF000000, 0xFF000000}, {0}, 2},
        {"one colour", {0xFF336699, 0xFF336699}, {0, 0x336699}, 2},
        {"three colours and black, in any order",
         {0xFFFF0000, 0xFF000000, 0xFF00FF01, 0xFFFF0000, 0xFF0000FF},
         {0, 0x0000FF, 0x00FF01, 0xFF0000},
         4},
        {"255 colours besides black", most, mostColours, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GifPalette palette = MakeGifPalette(c.sample);
        EXPECT_EQ(palette.colours, c.colours);
        EXPECT_EQ(palette.TableSize(), c.tableSize);
    }
}

TEST(GifPalette, ManyColoursAreCutToFitEachCloselyWithBlackFirst) {
    const std::vector<uint32_t> sample = Clusters();
    const GifPalette palette = MakeGifPalette(sample);
    ASSERT_GE(palette.colours.size(), 17U);
    ASSERT_LE(palette.colours.size(), 256U);
    EXPECT_EQ(palette.colours[0], 0U);
    // Within the clusters' spread: the boxes' colours are their pixels' means.
    NearestColour nearest(palette);
    int worst = 0;
    for (const uint32_t pixel : sample) {
        worst = std::max(worst, Distance(pixel, palette.colours[nearest.IndexOf(pixel)]));
    }
    EXPECT_LE(worst, 2 * 2 + 2 * 2);
    // The same sample, the same palette.
    EXPECT_EQ(MakeGifPalette(sample).colours, palette.colours);
}

TEST(GifPalette, OneMoreColourThanFitsIsCutStillKeepingBlack) {
    std::vector<uint32_t> sample;  // blues 1 to 255, then a dark red
    for (uint32_t i = 1; i <= 256; ++i) {
        sample.push_back(0xFF000000 | (i >> 8) << 16 | (i & 0xFF));
    }
    const GifPalette palette = MakeGifPalette(sample);
    ASSERT_LE(palette.colours.size(), 256U);
    EXPECT_EQ(palette.colours[0], 0U);
    NearestColour nearest(palette);
    for (const uint32_t pixel : sample) {
        // giflib's boxes are at least 8 levels wide; their means lie inside.
        EXPECT_LE(Distance(pixel, palette.colours[nearest.IndexOf(pixel)]), 4 * 4) << pixel;
    }
}

TEST(GifPalette, EachColourTakesItsNearestEntryAndTiesTheLowerIndex) {
    GifPalette palette;
    palette.colours = {0x000000, 0x0A0A0A, 0x141414, 0xFF0000, 0x141414};
    NearestColour nearest(palette);
    struct Case {
        uint32_t colour;
        int index;
    };
    const Case cases[] = {
        {0xFF000000, 0},                 // alpha is no part of the colour
        {0x050505, 0},                   // halfway between 0 and 1
        {0x060505, 1},   {0x0F0F0F, 1},  // halfway between 1 and 2
        {0x141414, 2},                   // 4 repeats 2
        {0xC00000, 3},   {0x808080, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(nearest.IndexOf(c.colour), c.index);
        EXPECT_EQ(nearest.IndexOf(c.colour), c.index);  // kept, not changed
    }
    // Every colour against a plain search.
    for (uint32_t colour = 0; colour < (1U << 24); colour += 4099) {
        int best = 0;
        for (int i = 1; i < static_cast<int>(palette.colours.size()); ++i) {
            if (Distance(colour, palette.colours[static_cast<std::size_t>(i)]) <
                Distance(colour, palette.colours[static_cast<std::size_t>(best)])) {
                best = i;
            }
        }
        ASSERT_EQ(nearest.IndexOf(colour), best) << colour;
    }
}

}  // namespace
