#include "saver/BlockSender.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

constexpr std::size_t PutImageHeaderBytes = 24;

uint32_t ScreenPixel(const uint32_t* row, int x) {
    return row[x];
}
uint32_t ScreenPixel(const uchar* row, int x) {
    return 0xFF000000U | 0x010101U * uint32_t{row[x]};
}

// Screen pixels [left, left + width) of a row of the frame shown in n x n
// blocks: a partial block at either end, whole blocks between (pairs, the
// usual blocks, written eight bytes at a time).
template <typename Pixel>
void WidenRow(const Pixel* line, int n, int left, int width, uint32_t* out) {
    if constexpr (std::is_same_v<Pixel, uint32_t>) {
        // Screen pixels already: a block of one is a copy.
        if (n == 1) {
            std::copy_n(line + left, width, out);
            return;
        }
    }
    const int end = left + width;
    int x = left / n;
    int at = left;
    if (at % n != 0) {
        const int blockEnd = std::min((x + 1) * n, end);
        out = std::fill_n(out, blockEnd - at, ScreenPixel(line, x));
        at = blockEnd;
        ++x;
    }
    const int wholeEnd = end / n * n;
    if (n == 2) {
        for (; at < wholeEnd; at += 2, ++x, out += 2) {
            const uint64_t pixel = ScreenPixel(line, x);
            const uint64_t pair = pixel | pixel << 32;
            std::memcpy(out, &pair, sizeof pair);
        }
    }
    for (; at < wholeEnd; at += n, ++x) {
        out = std::fill_n(out, n, ScreenPixel(line, x));
    }
    if (at < end) {
        std::fill_n(out, end - at, ScreenPixel(line, x));
    }
}

void WidenRow(const QImage& frame, int frameRow, int n, int left, int width, uint32_t* out) {
    const uchar* line = frame.constScanLine(frameRow);
    if (frame.format() == QImage::Format_RGB32) {
        WidenRow(reinterpret_cast<const uint32_t*>(line), n, left, width, out);
    } else {
        WidenRow(line, n, left, width, out);
    }
}

// Rows [first, first + count) of the part, each `stride` pixels after the
// one before.
void WidenRows(const QImage& frame, int n, const BlockSender::Part& part, int first, int count,
               uint32_t* out, std::size_t stride) {
    const int width = part.onScreen.width();
    for (int row = 0; row < count; ++row, out += stride) {
        const int screenRow = part.from.y() + first + row;
        // The rows of one block are alike.
        if (row > 0 && (screenRow - 1) / n == screenRow / n) {
            std::memcpy(out, out - stride, static_cast<std::size_t>(width) * 4);
        } else {
            WidenRow(frame, screenRow / n, n, part.from.x(), width, out);
        }
    }
}

}  // namespace

BlockSender::BlockSender(xcb_connection_t* connection, uint32_t window)
    : connection_(connection),
      window_(window),
      sharedMemory_(SharedSegment::Offered(connection)),
      segment_(connection) {
    const auto cookie = xcb_get_geometry(connection, window);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, cookie, nullptr);
    if (geometry != nullptr) {
        depth_ = geometry->depth;
        std::free(geometry);
    }
    maxRequestBytes_ = std::size_t{xcb_get_maximum_request_length(connection)} * 4;
    // No GraphicsExpose or NoExpose events: nothing comes back for a put.
    gc_ = xcb_generate_id(connection);
    const uint32_t values[] = {0};
    xcb_create_gc(connection, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, values);
}

BlockSender::~BlockSender() {
    segment_.Free();
    xcb_free_gc(connection_, gc_);
    xcb_flush(connection_);
}

void BlockSender::Send(const QImage& frame, int n, QPoint corner, QSize area,
                       std::span<const PixelRect> rects) {
    const QRect visible(QPoint(0, 0), area);
    const QRect frameOnScreen = QRect(corner, frame.size() * n) & visible;
    if (sharedMemory_ && !rects.empty() && !frameOnScreen.isEmpty()) {
        // The last frame's puts must have left the segment before it is
        // written again; they had a frame's time.
        segment_.WaitUntilRead();
        if (!segment_.Reserve(static_cast<std::size_t>(frameOnScreen.width()) *
                              static_cast<std::size_t>(frameOnScreen.height()) * 4)) {
            sharedMemory_ = false;
            segment_.Free();
        }
    }
    // A frame's puts are shown at once: no other client (a screenshot,
    // a compositor) sees the window between two of them. The grab lasts only
    // while the server works through the puts already on their way.
    const bool any = !rects.empty();
    if (any) {
        xcb_grab_server(connection_);
    }
    for (const PixelRect& rect : rects) {
        const QRect onScreen =
            QRect(rect.left * n, rect.top * n, rect.Width() * n, rect.Height() * n)
                .translated(corner) &
            visible;
        if (onScreen.isEmpty()) {
            continue;
        }
        const Part part{onScreen, onScreen.topLeft() - corner};
        if (sharedMemory_) {
            PutShared(frame, n, part, frameOnScreen);
        } else {
            PutPlain(frame, n, part);
        }
    }
    if (any) {
        xcb_ungrab_server(connection_);
        if (sharedMemory_) {
            segment_.MarkPuts();
        }
    }
    xcb_flush(connection_);
}

void BlockSender::PutShared(const QImage& frame, int n, const Part& part, QRect frameOnScreen) {
    const auto stride = static_cast<std::size_t>(frameOnScreen.width());
    const QPoint at = part.onScreen.topLeft() - frameOnScreen.topLeft();
    uint32_t* const out = reinterpret_cast<uint32_t*>(segment_.Memory()) +
                          stride * static_cast<std::size_t>(at.y()) +
                          static_cast<std::size_t>(at.x());
    WidenRows(frame, n, part, 0, part.onScreen.height(), out, stride);
    xcb_shm_put_image(connection_, window_, gc_, static_cast<uint16_t>(frameOnScreen.width()),
                      static_cast<uint16_t>(frameOnScreen.height()), static_cast<uint16_t>(at.x()),
                      static_cast<uint16_t>(at.y()), static_cast<uint16_t>(part.onScreen.width()),
                      static_cast<uint16_t>(part.onScreen.height()),
                      static_cast<int16_t>(part.onScreen.x()),
                      static_cast<int16_t>(part.onScreen.y()), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                      segment_.Id(), 0);
}

void BlockSender::PutPlain(const QImage& frame, int n, const Part& part) {
    const auto width = static_cast<std::size_t>(part.onScreen.width());
    const std::size_t rowBytes = width * 4;
    const auto rowsPerRequest = static_cast<int>(
        std::max<std::size_t>(1, (maxRequestBytes_ - PutImageHeaderBytes) / rowBytes));
    for (int y = 0; y < part.onScreen.height(); y += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, part.onScreen.height() - y);
        pixels_.resize(width * static_cast<std::size_t>(rows));
        WidenRows(frame, n, part, y, rows, pixels_.data(), width);
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_,
                      static_cast<uint16_t>(width), static_cast<uint16_t>(rows),
                      static_cast<int16_t>(part.onScreen.x()),
                      static_cast<int16_t>(part.onScreen.y() + y), 0, depth_,
                      static_cast<uint32_t>(rowBytes * static_cast<std::size_t>(rows)),
                      reinterpret_cast<const uint8_t*>(pixels_.data()));
    }
}
