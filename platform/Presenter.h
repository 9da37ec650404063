#pragma once
// What puts the display's back buffer on the screen. Each way there keeps its
// own record of what the screen shows, so that a frame sends only what differs
// from it; the display only says which part of the buffer changed.

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>

#include "core/PixelRect.h"

class Presenter {
public:
    virtual ~Presenter() = default;

    // Readies `shown` (Grayscale8, Indexed8 or RGB32) with its top-left corner at
    // `corner` in a display area of `area`, so that Show only sends. `changed`
    // (in the image's pixels) holds every pixel that differs from the image
    // of the previous Prepare.
    virtual void Prepare(const QImage& shown, QPoint corner, QSize area,
                         const PixelRect& changed) = 0;
    // Puts the prepared frame on the screen; after the wait for the vertical blank.
    virtual void Show() = 0;
    // From the widget's paint event: the window system wants `asked` anew. A
    // null `shown` is black everywhere.
    virtual void Repaint(const QImage& shown, QPoint corner, QSize area, const QRegion& asked) = 0;
    // What the screen shows is unknown (the area changed size): the next
    // frame goes whole, with the black around it.
    virtual void Forget() = 0;
    // The display shut down: memory back; the screen keeps what it shows.
    virtual void ReleaseBuffers() = 0;
};
