// What the screen holds after each frame, on either platform. A frame sends
// only what changed since the one before, so a row or a border left out shows
// here and nowhere else: grab() paints the widget anew and OnFlip sees the
// back buffer.

#include "ScreenContentFixture.h"

// One changed row makes the smallest band: a band cut short at either end
// leaves the old row on the screen.
TEST_F(ScreenContent, EachFrameShowsItsChangedRowAndKeepsTheRest) {
    TDIB image = Pattern(276, 185);
    Present(image);
    ASSERT_TRUE(Shows(OnScreen(), image, {0, 0})) << "the first frame";
    struct Change {
        const char* where;
        int row;  // -1: none
    };
    for (const Change change :
         {Change{"top", 0}, Change{"middle", 92}, Change{"bottom", 184}, Change{"none", -1}}) {
        if (change.row >= 0) {
            for (int x = 0; x < image.Width(); ++x) {
                image.SetPixel(x, change.row, 255 - image.Pixel(x, change.row));
            }
        }
        Present(image);
        EXPECT_TRUE(Shows(OnScreen(), image, {0, 0})) << "one row changed at the " << change.where;
    }
}

// A scene may put two images before it flips: the rows each changed reach the screen.
TEST_F(ScreenContent, TwoImagesPutBetweenFlipsShowTheRowsOfBoth) {
    TDIB image = Pattern(276, 185);
    Present(image);
    image.SetPixel(30, 10, 0);
    window->Display()->PutImage(image, FrameChanges::Unknown());
    image.SetPixel(30, 60, 0);  // a band under half the image: not sent whole
    Present(image);
    EXPECT_TRUE(Shows(OnScreen(), image, {0, 0}));
}

// "water" fills the area, "reset" then puts the picture in its middle: the
// place and size of the image changed, the area's did not.
TEST_F(ScreenContent, APictureAfterAFullAreaImageHasBlackAroundIt) {
    ResizeDisplay(401, 300);
    const TDIB full = Pattern(401, 300);
    Present(full);
    ASSERT_TRUE(Shows(OnScreen(), full, {0, 0})) << "the full-area image";
    Present(Picture());
    EXPECT_TRUE(Shows(OnScreen(), Picture(), {62, 57})) << "the centred picture";
    // And the same picture again: nothing to send, nothing lost.
    Present(Picture());
    EXPECT_TRUE(Shows(OnScreen(), Picture(), {62, 57})) << "the picture again";
}

namespace {

ColourPlanes ColourPattern(int width, int height) {
    ColourPlanes image;
    image.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image[Channel::Red].SetPixel(x, y, 1 + (x * 7 + y * 13) % 250);
            image[Channel::Green].SetPixel(x, y, 255 - (x * 3 + y) % 200);
            image[Channel::Blue].SetPixel(x, y, (x ^ y) | 1);
        }
    }
    return image;
}

// Exactly the colour image with its top-left corner at `corner`, black elsewhere.
::testing::AssertionResult ShowsColour(const QImage& shown, const ColourPlanes& image,
                                       QPoint corner) {
    if (shown.isNull()) {
        return ::testing::AssertionFailure() << "nothing read back";
    }
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const int px = x - corner.x();
            const int py = y - corner.y();
            const bool inside = px >= 0 && py >= 0 && px < image.Width() && py < image.Height();
            const QRgb want = inside ? qRgb(image[Channel::Red].Pixel(px, py),
                                            image[Channel::Green].Pixel(px, py),
                                            image[Channel::Blue].Pixel(px, py))
                                     : qRgb(0, 0, 0);
            if ((shown.pixel(x, y) & 0xFFFFFFU) != (want & 0xFFFFFFU)) {
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// Colour frames reach the screen as they are, only changed rows after the
// first, and a grey frame after them is grey again.
TEST_F(ScreenContent, ColourFramesShowTheirColoursAndTheirChangedRows) {
    ResizeDisplay(300, 200);
    ColourPlanes image = ColourPattern(276, 185);
    window->Display()->PutImage(image, FrameChanges::Unknown());
    window->Display()->Flip();
    ASSERT_TRUE(ShowsColour(OnScreen(), image, {12, 7})) << "the first frame";
    for (int x = 0; x < 276; ++x) {
        image[Channel::Green].SetPixel(x, 100, 0);
    }
    window->Display()->PutImage(image, FrameChanges::Unknown());
    window->Display()->Flip();
    EXPECT_TRUE(ShowsColour(OnScreen(), image, {12, 7})) << "a green row changed";
    Present(Picture());
    EXPECT_TRUE(Shows(OnScreen(), Picture(), {12, 7})) << "grey after colour";
}
