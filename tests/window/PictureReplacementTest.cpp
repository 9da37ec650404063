// The recorder's way to put the user's picture in place of the stored one:
// only a grey picture of the stored size is taken, and the effects then play
// on it.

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

TEST_F(PictureReplacement, AnyOtherImageIsRefusedAndChangesNothing) {
    const QImage stored = ToImage(Picture());
    const int width = Picture().Width();
    const int height = Picture().Height();
    for (const QImage& other :
         {Pattern(width - 1, height), Pattern(width, height + 1),
          Pattern(width, height).convertToFormat(QImage::Format_RGB32), QImage()}) {
        EXPECT_FALSE(WindowRemote(*window).ReplacePicture(other)) << other.size().width();
        EXPECT_EQ(ToImage(Picture()), stored);
    }
}

}  // namespace
