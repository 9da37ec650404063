// The saver's frames through shared memory under a real X server (MIT-SHM).
// A frame's puts only name the segment: the server reads it later, so the
// segment is written again only once the server has answered the mark sent
// after the last frame's puts. Otherwise a busy server shows part of a newer
// frame; the segment refuses such a write, so a sender that forgets to wait
// stops here at its second frame.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QImage>
#include <QRect>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <vector>

#include "core/ColourPlanes.h"
#include "core/FrameChanges.h"
#include "platform/SharedSegment.h"
#include "platform/XcbPresenter.h"
#include "saver/BlockSender.h"
#include "saver/SaverDisplay.h"
#include "saver/SaverOptions.h"
#include "saver/SaverWindow.h"

namespace {

// Large enough that the presenter's frames go through its segments, not the
// socket.
constexpr int WindowWidth = 160;
constexpr int WindowHeight = 120;

class SharedMemory : public ::testing::Test {
protected:
    void SetUp() override {
        connection = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(connection), 0) << "no X server";
        // Without shared memory every test here would pass for the wrong reason.
        ASSERT_TRUE(SharedSegment::Offered(connection));
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        ASSERT_EQ(screen->root_depth, 24);
        window = xcb_generate_id(connection);
        const uint32_t values[] = {screen->black_pixel};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, WindowWidth,
                          WindowHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL, values);
        xcb_map_window(connection, window);
        // No window manager: mapped once the server has answered.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    void TearDown() override {
        if (connection != nullptr) {
            xcb_disconnect(connection);
        }
    }

    // The window's pixels as the server holds them.
    [[nodiscard]] QImage Shown() const {
        const auto cookie = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          WindowWidth, WindowHeight, ~0U);
        xcb_get_image_reply_t* reply = xcb_get_image_reply(connection, cookie, nullptr);
        if (reply == nullptr) {
            return {};
        }
        // 32-bit pixels, rows without padding, on a TrueColor screen of depth 24.
        QImage image(WindowWidth, WindowHeight, QImage::Format_RGB32);
        const uint8_t* data = xcb_get_image_data(reply);
        for (int y = 0; y < WindowHeight; ++y) {
            std::memcpy(image.scanLine(y), data + std::ptrdiff_t{y} * WindowWidth * 4,
                        std::size_t{WindowWidth} * 4);
        }
        std::free(reply);
        return image;
    }

    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
};

QRgb Grey(int value) {
    return qRgb(value, value, value);
}

// The frame's pixels as n x n blocks, its top-left corner at the window's.
::testing::AssertionResult ShowsBlocks(const QImage& shown, const QImage& frame, int n) {
    if (shown.isNull()) {
        return ::testing::AssertionFailure() << "nothing read back";
    }
    for (int y = 0; y < frame.height() * n; ++y) {
        for (int x = 0; x < frame.width() * n; ++x) {
            const QRgb want = frame.pixel(x / n, y / n) & 0xFFFFFFU;
            const QRgb got = shown.pixel(x, y) & 0xFFFFFFU;
            if (got != want) {
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") shows "
                                                     << std::hex << got << " instead of " << want;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// A colour frame that differs from the one of any other seed in every pixel.
ColourPlanes Pattern(int width, int height, int seed) {
    ColourPlanes frame;
    frame.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            frame[Channel::Red].ScanLine(y)[x] = static_cast<uint8_t>(x * 3 + y + seed * 50);
            frame[Channel::Green].ScanLine(y)[x] = static_cast<uint8_t>(y * 5 + seed * 70);
            frame[Channel::Blue].ScanLine(y)[x] = static_cast<uint8_t>((x ^ y) + seed * 90);
        }
    }
    return frame;
}

QImage AsImage(const ColourPlanes& frame) {
    QImage image(frame.Width(), frame.Height(), QImage::Format_RGB32);
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            image.setPixel(
                x, y,
                qRgb(frame[Channel::Red].ScanLine(y)[x], frame[Channel::Green].ScanLine(y)[x],
                     frame[Channel::Blue].ScanLine(y)[x]));
        }
    }
    return image;
}

// A rectangle of the frame inverted, the rest as it was.
void Invert(ColourPlanes& frame, const PixelRect& rect) {
    for (TDIB& plane : frame.planes) {
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                plane.ScanLine(y)[x] = static_cast<uint8_t>(~plane.ScanLine(y)[x]);
            }
        }
    }
}

}  // namespace

TEST_F(SharedMemory, TheSegmentIsNotWrittenWhileMarkedPutsMayBeUnread) {
    SharedSegment segment(connection);
    ASSERT_TRUE(segment.Reserve(4096));
    EXPECT_NE(segment.Memory(), nullptr);
    segment.MarkPuts();
    EXPECT_DEATH(static_cast<void>(segment.Memory()), "before the server read the marked puts");
    segment.WaitUntilRead();
    EXPECT_NE(segment.Memory(), nullptr) << "writable again once the server has answered";
}

// The first frame goes whole, the ones after it as one changed rectangle
// each, all through the same segment: the sender waits for the server before
// each, and the window shows every frame as it was sent.
TEST_F(SharedMemory, EachFrameThroughTheSegmentIsShownAsSent) {
    struct Case {
        const char* name;
        QImage::Format format;
        int n;
    };
    for (const Case& c : {Case{"grey in 2 x 2 blocks", QImage::Format_Grayscale8, 2},
                          Case{"colour in 1 x 1 blocks", QImage::Format_RGB32, 1}}) {
        SCOPED_TRACE(c.name);
        QImage frame(WindowWidth / c.n, WindowHeight / c.n, c.format);
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                frame.setPixel(x, y,
                               c.format == QImage::Format_RGB32
                                   ? qRgb(x * 4, 255 - y * 5, (x ^ y) * 3)
                                   : Grey(1 + (x * 7 + y * 13) % 250));
            }
        }
        BlockSender sender(connection, window);
        const QSize area(WindowWidth, WindowHeight);
        const PixelRect whole{0, 0, frame.width(), frame.height()};
        sender.Send(frame, c.n, {0, 0}, area, {&whole, 1});
        ASSERT_TRUE(sender.SharedMemory()) << "the system or the server refused a segment";
        ASSERT_TRUE(ShowsBlocks(Shown(), frame, c.n)) << "the first frame";
        for (const int row : {3, 10, 17}) {
            const PixelRect changed{2, row, frame.width() - 2, row + 2};
            for (int y = changed.top; y < changed.bottom; ++y) {
                for (int x = changed.left; x < changed.right; ++x) {
                    frame.setPixel(x, y,
                                   c.format == QImage::Format_RGB32
                                       ? ~frame.pixel(x, y) | 0xFF000000U
                                       : Grey(255 - qGray(frame.pixel(x, y))));
                }
            }
            sender.Send(frame, c.n, {0, 0}, area, {&changed, 1});
            EXPECT_TRUE(ShowsBlocks(Shown(), frame, c.n)) << "rows from " << row << " changed";
        }
        EXPECT_TRUE(sender.SharedMemory());
    }
}

// Whole frames through the presenter's two segments, used in turn: a frame
// would write the segment of the frame before the last, whose put a server
// busy with another client (here: one that holds it grabbed) has not read
// yet. The presenter waits for the server instead, and the window then shows
// that frame as it was prepared.
TEST_F(SharedMemory, ThePresenterWritesASegmentOnlyOnceTheServerHasReadIt) {
    std::unique_ptr<XcbPresenter> presenter = XcbPresenter::Start(connection, window);
    ASSERT_NE(presenter, nullptr);
    std::vector<QImage> frames;
    for (const int value : {20, 60, 100, 140, 180}) {
        QImage frame(WindowWidth, WindowHeight, QImage::Format_Grayscale8);
        frame.fill(Grey(value));
        frames.push_back(frame);
    }
    const QSize area(WindowWidth, WindowHeight);
    const PixelRect whole{0, 0, WindowWidth, WindowHeight};
    const auto show = [&](const QImage& frame) {
        presenter->Prepare(frame, {0, 0}, area, whole);
        presenter->Show();
    };
    // Both segments made (which asks the server) while it still answers.
    show(frames[0]);
    show(frames[1]);
    ASSERT_TRUE(presenter->SharedMemory()) << "the system or the server refused a segment";
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    xcb_connection_t* busy = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(busy), 0);
    xcb_grab_server(busy);
    std::free(xcb_get_input_focus_reply(busy, xcb_get_input_focus(busy), nullptr));
    show(frames[2]);
    show(frames[3]);
    std::future<void> fifth = std::async(std::launch::async, [&] { show(frames[4]); });
    // A presenter that does not wait is done at once; one that waits cannot
    // be done before the server is let go.
    const std::future_status early = fifth.wait_for(std::chrono::milliseconds(500));
    xcb_ungrab_server(busy);
    xcb_flush(busy);
    fifth.get();
    xcb_disconnect(busy);
    EXPECT_EQ(early, std::future_status::timeout)
        << "a segment was written before the server read the put from it";
    EXPECT_TRUE(ShowsBlocks(Shown(), frames[4], 1));
}

// Frames changed everywhere (a fade's, a turn's) go whole, widened straight
// into the segment the screen takes them from; the display's own copy of the
// frame is left behind. Whatever comes next must still show the last frame:
// the window shown anew after it lost its content, and frames that go as
// their changes after such frames, however they go.
TEST_F(SharedMemory, TheDisplayShowsTheLastFrameAfterFramesWidenedIntoTheSegment) {
    SaverOptions options;
    options.target = SaverTarget::WindowId;
    options.windowId = window;
    for (const int n : {1, 2}) {
        SCOPED_TRACE("blocks of " + std::to_string(n));
        SaverWindow saverWindow(options);
        const QSize picture(WindowWidth / n, WindowHeight / n);
        SaverDisplay display(saverWindow, picture, n, 0, false);
        const auto put = [&](const ColourPlanes& frame) {
            display.PutImage(frame, FrameChanges{});
            display.Flip();
            // Shown once the server has handled the display's puts.
            std::free(xcb_get_input_focus_reply(
                saverWindow.Connection(), xcb_get_input_focus(saverWindow.Connection()), nullptr));
        };
        // The window loses its content, and is shown anew.
        const auto lostAndReshown = [&](const ColourPlanes& frame) {
            xcb_clear_area(connection, 0, window, 0, 0, 0, 0);
            ASSERT_FALSE(ShowsBlocks(Shown(), AsImage(frame), n)) << "the window was not cleared";
            display.Reshown();
            std::free(xcb_get_input_focus_reply(
                saverWindow.Connection(), xcb_get_input_focus(saverWindow.Connection()), nullptr));
        };

        put(Pattern(picture.width(), picture.height(), 0));
        ColourPlanes frame;
        for (const int seed : {1, 2}) {
            frame = Pattern(picture.width(), picture.height(), seed);
            put(frame);
            ASSERT_TRUE(ShowsBlocks(Shown(), AsImage(frame), n)) << "the frame of seed " << seed;
        }
        lostAndReshown(frame);
        EXPECT_TRUE(ShowsBlocks(Shown(), AsImage(frame), n)) << "shown anew after a whole frame";

        // Two more frames changed everywhere, then frames changed in a small
        // part each: those go as their changes once the display holds the
        // whole of the frame before them.
        for (const int seed : {3, 4}) {
            frame = Pattern(picture.width(), picture.height(), seed);
            put(frame);
        }
        for (const PixelRect& changed :
             {PixelRect{4, 4, 20, 12}, PixelRect{30, 20, 44, 30}, PixelRect{10, 40, 30, 50}}) {
            Invert(frame, changed);
            put(frame);
            EXPECT_TRUE(ShowsBlocks(Shown(), AsImage(frame), n))
                << "after the change at (" << changed.left << ", " << changed.top << ")";
        }
        lostAndReshown(frame);
        EXPECT_TRUE(ShowsBlocks(Shown(), AsImage(frame), n)) << "shown anew after changes";
    }
}
