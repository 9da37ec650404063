#pragma once
// Puts rectangles of a shown frame into an X window through the socket,
// widened to 32-bit pixels: for frames of which little changed, what the
// screen lacks and no more.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <vector>

struct xcb_connection_t;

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
              const std::vector<QRect>& rects);

private:
    xcb_connection_t* connection_;
    uint32_t window_;
    uint32_t gc_ = 0;
    uint8_t depth_ = 24;
    std::size_t maxRequestBytes_ = 0;
    std::vector<uint32_t> pixels_;
};
