// What the screen holds after each frame, read back from where it is shown:
// Qt's backing store on the offscreen platform, the display area's X window
// under a real X server. A frame sends only what changed since the one before,
// so a row or a border left out shows here and nowhere else: grab() paints
// the widget anew and OnFlip sees the back buffer.

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cstdlib>

#include "WindowFixture.h"

namespace {

// Every row different from the others, and nothing black.
TDIB Pattern(int width, int height) {
    TDIB image;
    image.SetSize(width, height, 8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.SetPixel(x, y, 1 + (x * 7 + y * 13) % 250);
        }
    }
    return image;
}

bool OnX() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The X window's pixels as the server holds them.
QImage ReadXWindow(WId window, QSize size) {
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

class ScreenContent : public WindowFixture {
protected:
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

}  // namespace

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

namespace {

// Qt makes a native window anew where a widget moves to another native parent
// or its top-level is made again; here it is done by hand.
struct WindowRemaker : QWidget {
    static void Remake(QWidget* widget) {
        auto* remaker = static_cast<WindowRemaker*>(widget);
        remaker->destroy();
        remaker->create();
    }
};

}  // namespace

TEST_F(ScreenContent, FramesFollowTheDisplayAreaIntoItsNewXWindow) {
    if (!OnX()) {
        GTEST_SKIP() << "only the direct path has an X window of its own";
    }
    Present(Pattern(276, 185));
    const WId before = window->Display()->winId();
    WindowRemaker::Remake(window->Display());
    window->Display()->show();
    QCoreApplication::processEvents();
    ASSERT_NE(window->Display()->internalWinId(), before);
    Present(Picture());
    EXPECT_TRUE(window->Display()->PresentsDirectly());
    EXPECT_TRUE(Shows(OnScreen(), Picture(), {0, 0}));
}

// The panel stays in the main window's backing store: Qt would give it an X
// window too, beside the display area's, unless the application asks it not to.
TEST_F(ScreenContent, OnlyTheDisplayAreaHasAnXWindowOfItsOwn) {
    if (!OnX()) {
        GTEST_SKIP() << "no native windows off X";
    }
    for (const QWidget* child : window->findChildren<QWidget*>()) {
        if (child != window->Display()) {
            EXPECT_EQ(child->internalWinId(), WId{0})
                << child->metaObject()->className() << " " << child->objectName().toStdString();
        }
    }
}
