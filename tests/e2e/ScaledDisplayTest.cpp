// The main window on a screen of another device pixel ratio (Qt's offscreen
// platform with QT_SCALE_FACTOR, 2 unless the environment sets it): the
// display area works in logical pixels, as the panel does. An image pixel
// covers one logical pixel, drawn as a crisp block of device pixels, and the
// mouse handlers get logical pixels, so that drops land under the pointer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <cmath>
#include <cstdlib>

#include "platform/LargeStack.h"
#include "platform/VBlankClock.h"
#include "platform/WindowApplication.h"
#include "window/WindowFixture.h"

namespace {

void SendMouse(QWidget* widget, QEvent::Type type, QPointF logical) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, logical, widget->mapToGlobal(logical), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

class ScaledDisplay : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        ratio = window->Display()->devicePixelRatioF();
        // At a ratio of 1 every test here would pass for the wrong reason.
        ASSERT_GT(ratio, 1.0);
    }

    // What the display area shows, in device pixels.
    [[nodiscard]] QImage ShownDevicePixels() const {
        QImage shown = window->Display()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown.width(), static_cast<int>(std::ceil(window->Display()->width() * ratio)));
        return shown;
    }

    // Every device pixel shows the image pixel of the logical pixel its
    // centre lies in (the image's top-left corner at `corner`), black outside.
    [[nodiscard]] ::testing::AssertionResult ShowsNearest(const QImage& shown, const QImage& image,
                                                          QPoint corner) const {
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QPoint logical(static_cast<int>(std::floor((x + 0.5) / ratio)) - corner.x(),
                                     static_cast<int>(std::floor((y + 0.5) / ratio)) - corner.y());
                const int want =
                    image.valid(logical) ? image.constScanLine(logical.y())[logical.x()] : 0;
                const QRgb rgb = shown.pixel(x, y);
                if (qRed(rgb) != want || qGreen(rgb) != want || qBlue(rgb) != want) {
                    return ::testing::AssertionFailure()
                           << "device pixel (" << x << ", " << y << ") shows " << qRed(rgb) << ","
                           << qGreen(rgb) << "," << qBlue(rgb) << " instead of " << want;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    [[nodiscard]] static int16_t DropAt(int x, int y) { return HeightField[CurrentPage][x][y]; }

    double ratio = 1.0;
};

}  // namespace

TEST_F(ScaledDisplay, DisplayAreaAndBlackBufferAreInLogicalPixels) {
    EXPECT_EQ(window->Display()->geometry(), QRect(0, 0, 276, 185));
    EXPECT_EQ(window->Display()->DisplayWidth(), 276);
    EXPECT_EQ(window->Display()->DisplayHeight(), 185);
    EXPECT_EQ(window->Display()->BackBuffer().size(), QSize(276, 185));
    EXPECT_TRUE(ShowsNearest(ShownDevicePixels(), QImage(), {0, 0}));
}

TEST_F(ScaledDisplay, ResetShowsEachPicturePixelAsACrispBlock) {
    Click("Reset");
    RunMainLoop();
    ASSERT_EQ(frames.size(), 1U);
    EXPECT_EQ(frames[0], ToImage(Picture()));
    EXPECT_EQ(window->Display()->BufferOffset(), QPoint(0, 0));
    EXPECT_TRUE(ShowsNearest(ShownDevicePixels(), ToImage(Picture()), {0, 0}));
}

TEST_F(ScaledDisplay, EnlargedAreaShowsThePictureCentredWithBlackAround) {
    ResizeDisplay(401, 300);
    Click("Reset");
    RunMainLoop();
    EXPECT_EQ(window->Display()->BufferOffset(), QPoint(62, 57));
    EXPECT_TRUE(ShowsNearest(ShownDevicePixels(), ToImage(Picture()), {62, 57}));
}

TEST_F(ScaledDisplay, MouseReachesTheHandlersInLogicalPixels) {
    struct Case {
        QPointF logical;
        QPoint cell;
    };
    // A fraction of a logical pixel stays in that pixel.
    for (const Case c : {Case{{90, 55}, {90, 55}}, Case{{60.75, 70.5}, {60, 70}}}) {
        SendMouse(window->Display(), QEvent::MouseMove, c.logical);
        EXPECT_EQ(DropAt(c.cell.x(), c.cell.y()), build->mouseMoveDropRadius * -64)
            << c.cell.x() << "," << c.cell.y();
    }
    SendMouse(window->Display(), QEvent::MouseButtonPress, {100, 40});
    EXPECT_EQ(DropAt(100, 40), 15 * -4);
}

TEST_F(ScaledDisplay, WaterGetsTheDisplayAreaInLogicalPixels) {
    QImage shown;
    Click("Water");
    AfterPresent(1, [&] {
        shown = ShownDevicePixels();  // as shown, before the close shuts the display down
        Close();
    });
    RunMainLoop();
    ASSERT_EQ(frames.size(), 1U);
    EXPECT_EQ(frames[0], ToImage(Picture()));  // still water, field cells = logical pixels
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(ShowsNearest(shown, ToImage(Picture()), {0, 0}));
}

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_SCALE_FACTOR", "2", 0);
    testing::InitGoogleTest(&argc, argv);
    return RunWithLargeStack([&] {
        PrepareWindowApplication();
        QApplication application(argc, argv);
        SetVBlankPacing(false);
        return RUN_ALL_TESTS();
    });
}
