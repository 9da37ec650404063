#pragma once
// The main window's display area as the screen shows it, read back from where
// it is shown: Qt's backing store on the offscreen platform, the display
// area's X window under a real X server.

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cstdlib>
#include <cstring>

#include "WindowFixture.h"

class ScreenContent : public WindowFixture {
protected:
    // Every row different from the others, and nothing black.
    static TDIB Pattern(int width, int height) {
        TDIB image;
        image.SetSize(width, height, 8);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                image.SetPixel(x, y, 1 + (x * 7 + y * 13) % 250);
            }
        }
        return image;
    }

    static bool OnX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    // The X window's pixels as the server holds them.
    static QImage ReadXWindow(WId window, QSize size) {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11->connection();
        const auto cookie = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          static_cast<uint16_t>(size.width()),
                                          static_cast<uint16_t>(size.height()), ~0U);
        xcb_get_image_reply_t* reply = xcb_get_image_reply(connection, cookie, nullptr);
        if (reply == nullptr) {
            return {};
        }
        // 32-bit pixels, rows without padding, on a TrueColor screen of depth 24.
        QImage image(size, QImage::Format_RGB32);
        const uint8_t* data = xcb_get_image_data(reply);
        for (int y = 0; y < size.height(); ++y) {
            std::memcpy(image.scanLine(y), data + std::ptrdiff_t{y} * size.width() * 4,
                        static_cast<std::size_t>(size.width()) * 4);
        }
        std::free(reply);
        return image;
    }

    void SetUp() override {
        WindowFixture::SetUp();
        // Nobody keeps the frames, as when the program runs unrecorded: a kept
        // frame would make the next one a new buffer, sent whole.
        window->Display()->OnFlip = nullptr;
        // Until the window is on the screen, neither place holds its pixels.
        while (!window->windowHandle()->isExposed()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        QCoreApplication::processEvents();
        // Under X the tests are for the direct path (and pass for the wrong
        // reason if it did not start).
        if (OnX()) {
            ASSERT_TRUE(window->Display()->PresentsDirectly());
        }
    }

    void Present(const TDIB& image) {
        window->Display()->PutImage(image, FrameChanges::Unknown());
        window->Display()->Flip();
    }

    // The display area as shown, read without painting anything anew.
    QImage OnScreen() const {
        const QSize size = window->Display()->size();
        if (OnX()) {
            return ReadXWindow(window->Display()->winId(), size);
        }
        const QPoint at = window->Display()->mapTo(window.get(), QPoint(0, 0));
        return window->screen()
            ->grabWindow(window->winId(), at.x(), at.y(), size.width(), size.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // Exactly the image's greys with its top-left corner at `corner`, black elsewhere.
    static ::testing::AssertionResult Shows(const QImage& shown, const TDIB& image, QPoint corner) {
        if (shown.isNull()) {
            return ::testing::AssertionFailure() << "nothing read back";
        }
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const int px = x - corner.x();
                const int py = y - corner.y();
                const bool inside = px >= 0 && py >= 0 && px < image.Width() && py < image.Height();
                const int want = inside ? image.Pixel(px, py) : 0;
                const QRgb rgb = shown.pixel(x, y);
                if (qRed(rgb) != want || qGreen(rgb) != want || qBlue(rgb) != want) {
                    return ::testing::AssertionFailure()
                           << "(" << x << ", " << y << ") shows " << qRed(rgb) << "," << qGreen(rgb)
                           << "," << qBlue(rgb) << " instead of " << want;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
};
