// The recorder's way to put the user's picture in place of the stored one:
// only a grey or 32-bit colour picture of the stored size is taken, and the
// effects then play on it.

#include <QImage>

#include "WindowFixture.h"
#include "platform/WindowRemote.h"

namespace {

using PictureReplacement = WindowFixture;

QImage Pattern(int width, int height) {
    QImage grey(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) grey.scanLine(y)[x] = static_cast<uchar>(x ^ (y * 3));
    }
    return grey;
}

TEST_F(PictureReplacement, GreyPictureOfTheStoredSizeIsWhatResetShows) {
    const QImage picture = Pattern(Picture().Width(), Picture().Height());
    ASSERT_TRUE(WindowRemote(*window).ReplacePicture(picture));
    EXPECT_EQ(ToImage(Picture()), picture);
    Click("Reset");
    RunMainLoop();
    ASSERT_EQ(frames.size(), 1U);
    EXPECT_EQ(frames[0], picture);
}

// The display shows the colour planes as they are: what "reset" shows is
// the picture itself, in colour.
TEST_F(PictureReplacement, ColourPictureOfTheStoredSizeIsWhatResetShows) {
    QImage picture(Picture().Width(), Picture().Height(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x, y, x ^ y));
    }
    ASSERT_TRUE(WindowRemote(*window).ReplacePicture(picture));
    Click("Reset");
    RunMainLoop();
    ASSERT_EQ(frames.size(), 1U);
    EXPECT_EQ(frames[0], picture);
}

TEST_F(PictureReplacement, AnyOtherImageIsRefusedAndChangesNothing) {
    const QImage stored = ToImage(Picture());
    const int width = Picture().Width();
    const int height = Picture().Height();
    const QImage colour = Pattern(width, height).convertToFormat(QImage::Format_RGB32);
    for (const QImage& other :
         {Pattern(width - 1, height), Pattern(width, height + 1),
          colour.copy(0, 0, width, height - 1), colour.convertToFormat(QImage::Format_ARGB32),
          colour.convertToFormat(QImage::Format_RGB888), QImage()}) {
        EXPECT_FALSE(WindowRemote(*window).ReplacePicture(other))
            << other.size().width() << " x " << other.size().height() << ", " << other.format();
        EXPECT_EQ(ToImage(Picture()), stored);
        EXPECT_TRUE(window->Form().BackgroundPlanes.Empty());
    }
}

}  // namespace
