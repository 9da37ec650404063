// The pixels a colour GIF's palette is chosen from: a bounded share of the
// run, spread evenly over it.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "recorder/PaletteSample.h"

namespace {

// Frame n's pixels are all n.
void AddFrames(PaletteSample& sample, int count, int width, int height) {
    for (int n = 0; n < count; ++n) {
        const std::vector<uint32_t> frame(static_cast<std::size_t>(width) * height,
                                          static_cast<uint32_t>(n));
        sample.Add(frame.data(), width, width, height);
    }
}

TEST(GifPaletteSample, HoldsEvenlySpacedFramesWithinTheBudget) {
    struct Case {
        int frames;
        std::vector<uint32_t> frameNumbers;  // of the frames held, a pixel each here
        int64_t stride;
    };
    // Budget 10, frames of 3 pixels: three frames fit.
    const Case cases[] = {
        {3, {0, 1, 2}, 1},
        {4, {0, 2}, 2},
        {5, {0, 2, 4}, 2},
        {20, {0, 8, 16}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        PaletteSample sample(10);
        AddFrames(sample, c.frames, 3, 1);
        std::vector<uint32_t> expected;
        for (const uint32_t n : c.frameNumbers) {
            expected.insert(expected.end(), 3, n);
        }
        EXPECT_EQ(sample.Pixels(), expected);
        EXPECT_EQ(sample.Stride(), c.stride);
    }
}

TEST(GifPaletteSample, AFrameLargerThanTheBudgetIsHeldAsEveryKthPixel) {
    PaletteSample sample(4);
    // 5 x 2 with padding to a stride of 6: pixels 0..9 in order, 99 between rows.
    const std::vector<uint32_t> frame = {0, 1, 2, 3, 4, 99, 5, 6, 7, 8, 9, 99};
    sample.Add(frame.data(), 6, 5, 2);
    EXPECT_EQ(sample.Pixels(), (std::vector<uint32_t>{0, 3, 6, 9}));
}

TEST(GifPaletteSample, KeepsColoursOnlyNotAlpha) {
    PaletteSample sample;
    const std::vector<uint32_t> frame = {0xFF123456, 0x00ABCDEF};
    sample.Add(frame.data(), 2, 2, 1);
    EXPECT_EQ(sample.Pixels(), (std::vector<uint32_t>{0x123456, 0xABCDEF}));
}

}  // namespace
