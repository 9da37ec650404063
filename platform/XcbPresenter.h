#pragma once
// Shows 8-bit images in an X window straight through XCB, bypassing the
// toolkit's backing store: each image is widened to 32 bits into one of two
// shared-memory segments, used alternately (or written there by the caller,
// sparing a copy), and put into the window by the X server; a segment is
// written again only once the server has read the put from it, which it has
// almost always done a frame later. Of an image that follows the one shown,
// only the part that changed travels. A frame costs at most one write to the
// server's socket, and a frame through a segment one small answer back.
//
// Its record of the window: the image's place in an area of some size with
// black around it, and whether the image there is the last one shown.

#include <QImage>
#include <QRect>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/DisplayImage.h"
#include "platform/Presenter.h"
#include "platform/SharedSegment.h"

struct xcb_connection_t;

class XcbPresenter : public Presenter {
public:
    // Null when the window's visual is not TrueColor with 8-bit channels in
    // 32-bit pixels of this processor's byte order. With blackBackground, the
    // window's background becomes black; a window of another's (the
    // desktop's root) keeps its own.
    static std::unique_ptr<XcbPresenter> Start(xcb_connection_t* connection, uint32_t window,
                                               bool blackBackground = true);
    ~XcbPresenter() override;
    XcbPresenter(const XcbPresenter&) = delete;
    XcbPresenter& operator=(const XcbPresenter&) = delete;

    uint32_t Window() const { return window_; }
    // Whether large images travel through shared memory (false after the
    // server refused a segment, or without the MIT-SHM extension).
    bool SharedMemory() const { return sharedMemory_; }

    // Widens the part of `shown` (Grayscale8, Indexed8 or RGB32) that is visible with
    // its top-left corner at `corner` in a display area of `area`, ready for
    // Show. Done before the wait for the vertical blank, so that Show only sends.
    // When the window shows the image before it at the same place, only the
    // part `changed` says differs from it is sent (none at all when none does).
    void Prepare(const QImage& shown, QPoint corner, QSize area, const PixelRect& changed) override;
    // Where a whole frame of `size`, at `corner` in `area` and wholly inside
    // it, is written for Show to put through shared memory, sparing the
    // copy Prepare makes: rows of size.width() 32-bit pixels, one after
    // another. Null where Prepare would not send it through a segment (no
    // shared memory, a small frame, one the area crops); Prepare is the way then.
    uint32_t* PrepareShared(QSize size, QPoint corner, QSize area);
    // The frame last made ready by PrepareShared, as written there, until
    // the next Prepare; null when another way came after it.
    const uint32_t* SharedFrame() const {
        return sharedFrame_ ? reinterpret_cast<const uint32_t*>(preparedPixels_) : nullptr;
    }
    // Puts the prepared image into the window, and black over the rest of the
    // area where the window may show something else; then flushes.
    void Show() override;
    // The window lost its content (exposed): the whole image, or black, anew.
    void Repaint(const QImage& shown, QPoint corner, QSize area, const QRegion& asked) override;
    void Forget() override {
        surroundKnown_ = false;
        imageKnown_ = false;
    }
    // Gives back the segments; later frames get new ones.
    void ReleaseBuffers() override;

private:
    XcbPresenter(xcb_connection_t* connection, uint32_t window);
    void ShowBlack(QSize area);
    // The next segment's memory for `bytes`, once the server has read the
    // put from it; null without shared memory.
    uint32_t* NextSegment(std::size_t bytes);
    void PutPlain();
    void FillSurround();

    xcb_connection_t* connection_;
    uint32_t window_;
    uint32_t gc_ = 0;
    uint8_t depth_ = 0;
    uint32_t black_ = 0;
    std::size_t maxRequestBytes_ = 0;
    bool sharedMemory_ = false;

    SharedSegment segments_[2];
    int nextSegment_ = 0;
    std::vector<uint32_t> plain_;  // small images go through the socket

    // What Prepare made ready: the image's visible part in the area, the
    // part of it to send (perhaps none), and that part's pixels.
    QRect image_;
    QPoint corner_;
    QSize area_;
    QRect sent_;
    const uint8_t* preparedPixels_ = nullptr;
    int preparedSegment_ = -1;  // -1: plain_
    bool sharedFrame_ = false;  // prepared by PrepareShared

    // What the window shows: the image's place in an area of this size, with
    // black around it; and whether the image there is the last one shown.
    bool surroundKnown_ = false;
    QRect shownRect_;
    QSize shownArea_;
    bool imageKnown_ = false;
    QPoint shownCorner_;
};
