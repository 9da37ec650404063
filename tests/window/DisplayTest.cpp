/*
 * Clicks buttons and resizes the display area of a real window, then compares what is on it pixel
 * by pixel with the picture or with black. A resize gives the display a black back buffer of the
 * area's size; the next presented picture replaces it with one of its own size, placed by an
 * offset that centres it. ShowsPictureAt judges the pixels the picture covers and BlackOutside the
 * rest, so together they account for the whole area. After a click the tests run the main loop
 * before they look at the frames and errors gathered so far.
 */
#include "WindowFixture.h"

namespace {

// True when the display shows the picture's grey levels with its top-left
// corner at `offset`, clipped to the display area.
::testing::AssertionResult ShowsPictureAt(const QImage& shown, const TDIB& picture, QPoint offset) {
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            // From display to picture coordinates: with offset (62, 57) display pixel (62, 57) is
            // the picture's (0, 0), and with (-37, -42) display pixel (0, 0) is the picture's (37,
            // 42).
            const int px = x - offset.x();
            const int py = y - offset.y();
            const bool inside = px >= 0 && py >= 0 && px < picture.Width() && py < picture.Height();
            if (!inside) continue;
            const QRgb rgb = shown.pixel(x, y);
            // The stored value is taken as the grey itself, which holds only while the picture's
            // palette is the grey ramp.
            const int v = picture.Pixel(px, py);
            if (qRed(rgb) != v || qGreen(rgb) != v || qBlue(rgb) != v) {
                return ::testing::AssertionFailure()
                       << "at (" << x << ", " << y << ") shows " << qRed(rgb) << "," << qGreen(rgb)
                       << "," << qBlue(rgb) << " instead of " << v;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// True when every pixel of the display outside `except` is black.
::testing::AssertionResult BlackOutside(const QImage& shown, QRect except) {
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            // The mask drops the alpha byte, so opaque black, 0xFF000000, counts as black.
            if (except.contains(x, y) || (shown.pixel(x, y) & 0xFFFFFF) == 0) continue;
            return ::testing::AssertionFailure()
                   << "at (" << x << ", " << y << ") shows " << std::hex << shown.pixel(x, y);
        }
    }
    return ::testing::AssertionSuccess();
}

bool AllBlack(const QImage& image) {
    // An empty rectangle contains no point, so no pixel is exempt.
    return BlackOutside(image, QRect());
}

}  // namespace

using Display = WindowFixture;

TEST_F(Display, IsBlackAtStartAndResetShowsThePicture) {
    ASSERT_TRUE(window->Display()->CanDraw());
    EXPECT_EQ(window->Display()->BackBuffer().size(), QSize(276, 185));
    EXPECT_TRUE(AllBlack(Shown()));

    Click("Reset");
    RunMainLoop();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], ToImage(Picture()));
    EXPECT_TRUE(ShowsPictureAt(Shown(), Picture(), {0, 0}));
    // The working image is a copy: the picture itself stays unchanged.
    form->DXDIB1.DIB.SetPixel(0, 0, 255);
    // Proves something only while the picture's own corner is not 255 to begin with.
    EXPECT_NE(Picture().Pixel(0, 0), 255);
}

TEST_F(Display, EnlargedAreaTurnsBlackThenShowsThePictureCentred) {
    Click("Reset");
    RunMainLoop();
    ResizeDisplay(401, 300);
    EXPECT_EQ(window->Display()->BackBuffer().size(), QSize(401, 300));
    EXPECT_TRUE(AllBlack(Shown()));

    Click("Reset");
    RunMainLoop();
    EXPECT_EQ(window->Display()->BackBuffer().size(), QSize(276, 185));
    // (401 - 276) / 2 and (300 - 185) / 2 are 62.5 and 57.5, cut to whole pixels; the odd pixel
    // goes to the right and bottom margins, 63 and 58 wide.
    EXPECT_EQ(window->Display()->BufferOffset(), QPoint(62, 57));
    EXPECT_TRUE(ShowsPictureAt(Shown(), Picture(), {62, 57}));
    // Around the image the display area stays black, also after later frames.
    EXPECT_TRUE(BlackOutside(Shown(), QRect(62, 57, 276, 185)));
    Click("Reset");
    RunMainLoop();
    EXPECT_TRUE(BlackOutside(Shown(), QRect(62, 57, 276, 185)));
}

TEST_F(Display, ShrunkAreaShowsThePictureCentredAndClipped) {
    ResizeDisplay(201, 100);
    Click("Reset");
    RunMainLoop();
    // (201 - 276) / 2 and (100 - 185) / 2, truncated toward zero.
    EXPECT_EQ(window->Display()->BufferOffset(), QPoint(-37, -42));
    EXPECT_TRUE(ShowsPictureAt(Shown(), Picture(), {-37, -42}));
}

TEST_F(Display, RepaintShowsTheLastPresentedFrame) {
    Click("Fade1");
    RunMainLoop();
    // repaint draws at once, without the main loop, so the picture can only come from the frame
    // the display has kept.
    window->Display()->repaint();
    const QImage shown = Shown();
    EXPECT_EQ(qGray(shown.pixel(100, 100)), 252);
    EXPECT_EQ(qGray(shown.pixel(0, 184)), 252);
}

TEST_F(Display, EmptyImageFailsPresentationUntilTheAreaChangesSize) {
    const TDIB empty;
    // The failure is expected in the fixture's errors, not as an exception in the test, and it
    // must name the size that was refused.
    application->RunHandler([&] { form->PresentFrame(empty); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains("0 x 0")) << errors[0].toStdString();
    EXPECT_FALSE(window->Display()->CanDraw());

    // The program goes on; nothing is shown until the area gets a new buffer.
    Click("Reset");
    RunMainLoop();
    // The click is handled but presents nothing, because the display still cannot draw.
    EXPECT_TRUE(frames.empty());
    // Only the width changes, from 276 to 300, and that is enough for a new buffer.
    ResizeDisplay(300, 185);
    EXPECT_TRUE(window->Display()->CanDraw());
    Click("Reset");
    RunMainLoop();
    // One frame, not two: the click made while drawing was off is not caught up later.
    EXPECT_EQ(frames.size(), 1u);
}
