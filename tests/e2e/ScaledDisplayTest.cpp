// The main window on a screen of device pixel ratio 2 (Qt's offscreen
// platform with QT_SCALE_FACTOR=2): the layout doubles, the presented image
// does not. One image pixel is one device pixel, and the mouse handlers get
// device pixels, so that drops land under the pointer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <cstdlib>

#include "app/BuildVariant.h"
#include "platform/LargeStack.h"
#include "platform/VBlankClock.h"
#include "window/WindowFixture.h"

namespace {

constexpr int Ratio = 2;

void SendMouse(QWidget* widget, QEvent::Type type, QPointF logical) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, logical, widget->mapToGlobal(logical), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

class ScaledDisplay : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Without the scale every test here would pass for the wrong reason.
        ASSERT_EQ(form->DXDraw1->devicePixelRatioF(), Ratio);
    }

    // What the display area shows, in device pixels.
    QImage ShownDevicePixels() const {
        const QImage shown = Shown();
        EXPECT_EQ(shown.size(), QSize(276 * Ratio, 185 * Ratio));
        return shown;
    }

    int16_t DropAt(int x, int y) const { return HeightField[CurrentPage][x][y]; }
};

}  // namespace

TEST_F(ScaledDisplay, DisplayAreaAndBlackBufferAreInDevicePixels) {
    EXPECT_EQ(form->DXDraw1->geometry(), QRect(0, 0, 276, 185));  // layout: logical
    EXPECT_EQ(form->DXDraw1->DisplayWidth(), 276 * Ratio);
    EXPECT_EQ(form->DXDraw1->DisplayHeight(), 185 * Ratio);
    EXPECT_EQ(form->DXDraw1->BackBuffer().size(), QSize(276 * Ratio, 185 * Ratio));
    const QImage shown = ShownDevicePixels();
    for (const QPoint p : {QPoint(0, 0), QPoint(551, 369), QPoint(300, 200)}) {
        EXPECT_EQ(shown.pixel(p) & 0xFFFFFF, 0u) << p.x() << "," << p.y();
    }
}

TEST_F(ScaledDisplay, ResetShowsThePictureUnscaledAndCentred) {
    Click("Reset");
    RunMainLoop();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), QSize(276, 185));
    const QPoint offset((276 * Ratio - 276) / 2, (185 * Ratio - 185) / 2);
    EXPECT_EQ(form->DXDraw1->BufferOffset(), offset);

    const QImage shown = ShownDevicePixels();
    for (int y = 0; y < 185; ++y) {
        for (int x = 0; x < 276; ++x) {
            const QRgb rgb = shown.pixel(offset.x() + x, offset.y() + y);
            const int v = Picture().Pixel(x, y);
            ASSERT_TRUE(qRed(rgb) == v && qGreen(rgb) == v && qBlue(rgb) == v)
                << "device pixel (" << offset.x() + x << ", " << offset.y() + y << ") shows "
                << qRed(rgb) << " instead of " << v;
        }
    }
    // Just outside the picture, black.
    const QColor black(Qt::black);
    EXPECT_EQ(shown.pixelColor(offset.x() - 1, offset.y()), black);
    EXPECT_EQ(shown.pixelColor(offset.x() + 276, offset.y() + 184), black);
    EXPECT_EQ(shown.pixelColor(offset.x(), offset.y() + 185), black);
}

TEST_F(ScaledDisplay, MouseReachesTheHandlersInDevicePixels) {
    struct Case {
        QPointF logical;
        QPoint device;
    };
    // Half a logical pixel is a whole device pixel.
    for (const Case c : {Case{{90, 55}, {180, 110}}, Case{{60.5, 70.5}, {121, 141}}}) {
        SendMouse(form->DXDraw1, QEvent::MouseMove, c.logical);
        EXPECT_EQ(DropAt(c.device.x(), c.device.y()), BuildVariant::MouseMoveDropRadius * -64)
            << c.device.x() << "," << c.device.y();
    }
    SendMouse(form->DXDraw1, QEvent::MouseButtonPress, {100, 40});
    EXPECT_EQ(DropAt(200, 80), 15 * -4);
    EXPECT_EQ(DropAt(100, 40), 0);
}

TEST_F(ScaledDisplay, WaterGetsTheDisplayAreaInDevicePixels) {
    QPoint offset(-1, -1);
    QImage shown;
    Click("Water");
    AfterPresent(1, [&] {
        // As shown, before the close shuts the display down.
        offset = form->DXDraw1->BufferOffset();
        shown = ShownDevicePixels();
        Close();
    });
    RunMainLoop();
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].size(), QSize(276 * Ratio, 185 * Ratio));
    EXPECT_EQ(frames[0].copy(0, 0, 276, 185), ToImage(Picture()));
    // Shown without offset: field cells and device pixels match one to one.
    EXPECT_EQ(offset, QPoint(0, 0));
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.copy(0, 0, 276, 185).convertToFormat(QImage::Format_Grayscale8),
              ToImage(Picture()));
}

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_SCALE_FACTOR", "2", 1);
    testing::InitGoogleTest(&argc, argv);
    return RunWithLargeStack([&] {
        QApplication application(argc, argv);
        SetVBlankPacing(false);
        return RUN_ALL_TESTS();
    });
}
