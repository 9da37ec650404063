#include "saver/BlockSender.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t PutImageHeaderBytes = 24;

uint32_t ScreenPixel(const uint32_t* row, int x) {
    return row[x];
}
uint32_t ScreenPixel(const uchar* row, int x) {
    return 0xFF000000U | 0x010101U * uint32_t{row[x]};
}

// Screen pixels [left, left + width) of a row of the frame shown in n x n
// blocks: a partial block at either end, whole blocks between.
template <typename Pixel>
void WidenRow(const Pixel* line, int n, int left, int width, uint32_t* out) {
    const int end = left + width;
    int x = left / n;
    int at = left;
    for (; at < end; ++x) {
        const int blockEnd = std::min((x + 1) * n, end);
        out = std::fill_n(out, blockEnd - at, ScreenPixel(line, x));
        at = blockEnd;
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

}  // namespace

BlockSender::BlockSender(xcb_connection_t* connection, uint32_t window)
    : connection_(connection), window_(window) {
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
    xcb_free_gc(connection_, gc_);
    xcb_flush(connection_);
}

void BlockSender::Send(const QImage& frame, int n, QPoint corner, QSize area,
                       const std::vector<QRect>& rects) {
    const QRect visible(QPoint(0, 0), area);
    // A frame's puts are shown at once: no other client (a screenshot,
    // a compositor) sees the window between two of them. The grab lasts only
    // while the server works through the puts already on their way.
    const bool whole = !rects.empty();
    if (whole) {
        xcb_grab_server(connection_);
    }
    for (const QRect& rect : rects) {
        const QRect onScreen =
            QRect(rect.x() * n, rect.y() * n, rect.width() * n, rect.height() * n)
                .translated(corner) &
            visible;
        if (onScreen.isEmpty()) {
            continue;
        }
        const QPoint from = onScreen.topLeft() - corner;  // in screen pixels of the frame
        const auto width = static_cast<std::size_t>(onScreen.width());
        const std::size_t rowBytes = width * 4;
        const auto rowsPerRequest = static_cast<int>(
            std::max<std::size_t>(1, (maxRequestBytes_ - PutImageHeaderBytes) / rowBytes));
        for (int y = 0; y < onScreen.height(); y += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, onScreen.height() - y);
            pixels_.resize(width * static_cast<std::size_t>(rows));
            for (int row = 0; row < rows; ++row) {
                const int screenRow = from.y() + y + row;
                uint32_t* out = pixels_.data() + width * static_cast<std::size_t>(row);
                // The rows of one block are alike.
                if (row > 0 && (screenRow - 1) / n == screenRow / n) {
                    std::memcpy(out, out - width, rowBytes);
                } else {
                    WidenRow(frame, screenRow / n, n, from.x(), onScreen.width(), out);
                }
            }
            xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_,
                          static_cast<uint16_t>(width), static_cast<uint16_t>(rows),
                          static_cast<int16_t>(onScreen.x()),
                          static_cast<int16_t>(onScreen.y() + y), 0, depth_,
                          static_cast<uint32_t>(rowBytes * static_cast<std::size_t>(rows)),
                          reinterpret_cast<const uint8_t*>(pixels_.data()));
        }
    }
    if (whole) {
        xcb_ungrab_server(connection_);
    }
    xcb_flush(connection_);
}
