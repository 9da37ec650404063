#pragma once
// Puts rectangles of a shown frame into an X window, widened to 32-bit
// pixels: for frames of which little changed, what the screen lacks and no
// more. They travel through shared memory where the server offers it,
// otherwise through the socket.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <span>
#include <vector>

#include "core/PixelRect.h"
#include "platform/SharedSegment.h"

class BlockSender {
public:
    BlockSender(xcb_connection_t* connection, uint32_t window);
    ~BlockSender();
    BlockSender(const BlockSender&) = delete;
    BlockSender& operator=(const BlockSender&) = delete;

    // Sends the part of each rectangle of `frame` (Grayscale8 or RGB32; its
    // own coordinates) that lies in the area when the frame, its pixels shown
    // as n x n blocks, has its top-left corner at `corner`; then flushes.
    void Send(const QImage& frame, int n, QPoint corner, QSize area,
              std::span<const PixelRect> rects);

    // Whether the rectangles go through shared memory.
    bool SharedMemory() const { return sharedMemory_; }

    // A rectangle's part visible in the window: `onScreen` in the window's
    // pixels, its top-left corner at `from` in screen pixels of the frame.
    struct Part {
        QRect onScreen;
        QPoint from;
    };

private:
    void PutPlain(const QImage& frame, int n, const Part& part);
    void PutShared(const QImage& frame, int n, const Part& part, QRect frameOnScreen);

    xcb_connection_t* connection_;
    uint32_t window_;
    uint32_t gc_ = 0;
    uint8_t depth_ = 24;
    std::size_t maxRequestBytes_ = 0;
    std::vector<uint32_t> pixels_;
    // Where shared: the frame's visible part as the window shows it, written
    // only where it is sent.
    bool sharedMemory_ = false;
    SharedSegment segment_;
};
