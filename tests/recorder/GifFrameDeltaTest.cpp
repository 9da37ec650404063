// The recorded GIF's frames: placed as the display centres them, and each
// drawn as the change from what the GIF already shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "recorder/GifFrameDelta.h"

namespace {

// The list must hold width * height levels, top row first, because it replaces the canvas's own
// pixels and Applied finds a pixel at y * width + x.
GreyCanvas Canvas(int width, int height, std::vector<uint8_t> pixels) {
    GreyCanvas canvas(width, height);
    canvas.pixels = std::move(pixels);
    return canvas;
}

// What a GIF player shows after drawing the update over `shown`.
GreyCanvas Applied(GreyCanvas shown, const GifFrameUpdate& update) {
    // `shown` is a copy, so the caller's canvas stays as it was and can be compared again. An
    // update's pixels are packed at its own width and must be shifted by left and top. In the 4 x
    // 3 corners case below, (1, 2) of the 2 x 3 update lands on (0 + 2) * 4 + 1 + 1 = 10.
    for (int y = 0; y < update.height; ++y) {
        for (int x = 0; x < update.width; ++x) {
            const uint8_t level = update.pixels[static_cast<std::size_t>(y) * update.width + x];
            // A transparentIndex of -1 matches no level, since a byte widens to 0 to 255, so every
            // pixel is then drawn.
            if (level == update.transparentIndex) continue;
            shown.pixels[static_cast<std::size_t>(update.top + y) * shown.width + update.left + x] =
                level;
        }
    }
    return shown;
}

TEST(PlaceCentred, SmallerFrameIsCentredOnBlack) {
    const std::vector<uint8_t> frame = {7, 8};  // 2 x 1
    // The canvas starts at 99 rather than 0, so a border that PlaceCentred left unwritten would
    // show.
    GreyCanvas canvas = Canvas(5, 4, std::vector<uint8_t>(20, 99));
    PlaceCentred(frame.data(), 2, 2, 1, canvas);
    // (5 - 2) / 2 = 1 and (4 - 1) / 2 = 1.
    EXPECT_EQ(canvas.pixels, (std::vector<uint8_t>{0, 0, 0, 0, 0,  //
                                                   0, 7, 8, 0, 0,  //
                                                   0, 0, 0, 0, 0,  //
                                                   0, 0, 0, 0, 0}));
}

TEST(PlaceCentred, LargerFrameIsClippedWithTheOffsetTruncatedTowardZero) {
    // 5 x 3 frame, stride 6 (one byte of padding per row).
    const std::vector<uint8_t> frame = {10, 11, 12, 13, 14, 0,  //
                                        20, 21, 22, 23, 24, 0,  //
                                        30, 31, 32, 33, 34, 0};
    GreyCanvas canvas(2, 2);
    // Offset -1 drops the frame's first column, so columns 1 and 2 of rows 0 and 1 remain. An
    // offset of -2 would give 12, 13, 22, 23.
    PlaceCentred(frame.data(), 6, 5, 3, canvas);
    // (2 - 5) / 2 = -1, not -2; (2 - 3) / 2 = 0.
    EXPECT_EQ(canvas.pixels, (std::vector<uint8_t>{11, 12, 21, 22}));
}

TEST(UpdateBetween, CoversExactlyTheChangedPixelsAndReproducesTheNextFrame) {
    struct Case {
        const char* what;
        GreyCanvas shown;
        GreyCanvas next;
        int left, top, width, height;
    };
    // In the last case the unchanged pixel is 3, but the first pixel changes from 0 to 3. Were 3
    // the transparent index, that first pixel would be skipped and stay 0.
    const Case cases[] = {
        {"one pixel", Canvas(3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}),
         Canvas(3, 3, {1, 1, 1, 1, 5, 1, 1, 1, 1}), 1, 1, 1, 1},
        {"corners, with unchanged pixels between",
         Canvas(4, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         Canvas(4, 3, {0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}), 1, 0, 2, 3},
        {"a changed pixel takes the unchanged pixels' level", Canvas(2, 2, {0, 3, 3, 3}),
         Canvas(2, 2, {3, 0, 3, 2}), 0, 0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GifFrameUpdate update = UpdateBetween(c.shown, c.next);
        EXPECT_EQ(update.left, c.left);
        EXPECT_EQ(update.top, c.top);
        EXPECT_EQ(update.width, c.width);
        EXPECT_EQ(update.height, c.height);
        // Fatal on a mismatch, because Applied reads width * height entries from the update.
        ASSERT_EQ(update.pixels.size(), static_cast<std::size_t>(c.width) * c.height);
        EXPECT_GE(update.transparentIndex, 0);
        EXPECT_EQ(Applied(c.shown, update).pixels, c.next.pixels);
    }
}

TEST(UpdateBetween, EqualFramesGiveOneUnchangedPixel) {
    const GreyCanvas canvas = Canvas(2, 1, {40, 50});
    const GifFrameUpdate update = UpdateBetween(canvas, canvas);
    EXPECT_EQ(update.width, 1);
    EXPECT_EQ(update.height, 1);
    // The one pixel carries the top-left level, 40, so drawing it there changes nothing.
    EXPECT_EQ(update.pixels, std::vector<uint8_t>{40});
    EXPECT_EQ(Applied(canvas, update).pixels, canvas.pixels);
}

TEST(UpdateBetween, WhenEveryLevelChangesInNoneIsTransparent) {
    // 256 changed pixels take every level, and one unchanged pixel sits among them.
    GreyCanvas shown(257, 1);
    GreyCanvas next(257, 1);
    // Around x = 100, `next` runs through 0 to 255 once and `shown` holds 255 minus that level.
    // The two never match, as their sum is odd. Both ends change, so the update spans the whole
    // row.
    for (int x = 0; x < 257; ++x) {
        shown.pixels[x] = static_cast<uint8_t>(x == 100 ? 7 : 255 - (x > 100 ? x - 1 : x));
        next.pixels[x] = static_cast<uint8_t>(x == 100 ? 7 : (x > 100 ? x - 1 : x));
    }
    const GifFrameUpdate update = UpdateBetween(shown, next);
    EXPECT_EQ(update.transparentIndex, -1);
    // With no index free, the unchanged pixel is written with its own level, 7.
    EXPECT_EQ(update.pixels, next.pixels);
    EXPECT_EQ(Applied(shown, update).pixels, next.pixels);
}

TEST(UpdateBetween, TheTransparentIndexLiesInsideTheColourTable) {
    // Four changed pixels take indices 0 to 3; 4 is free, but only a table of
    // more than four colours holds it.
    const GreyCanvas shown = Canvas(4, 1, {3, 2, 1, 0});
    const GreyCanvas next = Canvas(4, 1, {0, 1, 2, 3});
    struct Case {
        int indexCount;
        int transparent;
    };
    // Levels 0 to 3 use up a table of 4 or 2, hence -1. With 8 or 256 the lowest free index, 4, is
    // expected.
    for (const Case c : {Case{4, -1}, Case{2, -1}, Case{8, 4}, Case{256, 4}}) {
        SCOPED_TRACE(c.indexCount);
        const GifFrameUpdate update = UpdateBetween(shown, next, c.indexCount);
        EXPECT_EQ(update.transparentIndex, c.transparent);
        EXPECT_EQ(Applied(shown, update).pixels, next.pixels);
    }
}

}  // namespace
