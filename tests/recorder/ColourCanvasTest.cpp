// The colour canvas the file outputs share: each frame centred on the first
// frame's size with black around, enlarged, three bytes a pixel.

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "ColourFrames.h"
#include "recorder/RecordedFrame.h"

namespace {

TEST(ColourCanvas, FramesArePlacedOnTheFirstFramesSizeAndEnlarged) {
    const QImage first = ColourFrame(9, 7, 1);
    struct Case {
        const char* what;
        QImage frame;
        int scale;
    };
    const Case cases[] = {
        {"the first frame's size", ColourFrame(9, 7, 2), 1},
        // Odd differences: the frame sits at (2, 1), not (2, 2) or (3, 2).
        {"smaller", ColourFrame(5, 4, 3), 1},
        // (9 - 12) / 2 and (7 - 10) / 2 truncate to -1, not -2.
        {"larger", ColourFrame(12, 10, 4), 1},
        {"the first frame's size, twice as large", ColourFrame(9, 7, 5), 2},
        {"smaller, twice as large", ColourFrame(4, 3, 6), 2},
        {"wider but lower, twice as large", ColourFrame(14, 4, 7), 2},
        // A grey frame in a colour run: its levels in all three.
        {"grey", ColourFrame(6, 5, 8).convertToFormat(QImage::Format_Grayscale8), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutputCanvas canvas(c.scale);
        const RgbCanvas& firstCanvas = RecordedFrame(1, first, canvas).ColourCanvas();
        ASSERT_EQ(firstCanvas.pixels, RgbBytes(ExpectedCanvas(first, first.size(), c.scale)));
        const RgbCanvas& made = RecordedFrame(2, c.frame, canvas).ColourCanvas();
        EXPECT_EQ(made.width, 9 * c.scale);
        EXPECT_EQ(made.height, 7 * c.scale);
        EXPECT_EQ(made.pixels, RgbBytes(ExpectedCanvas(c.frame, first.size(), c.scale)));
    }
}

TEST(ColourCanvas, TooLargeToWriteIsRefused) {
    OutputCanvas canvas(8);
    const QImage huge(2100, 2100, QImage::Format_RGB32);
    EXPECT_THROW(RecordedFrame(1, huge, canvas).ColourCanvas(), std::runtime_error);
}

}  // namespace
