#pragma once
// Shows the display's back buffer through Qt's backing store, painted in the
// widget's paint events: at any device pixel ratio, on every platform.
//
// Its record of the backing store: where the last paint of the whole area put
// the image, with black around it. A frame at that same place repaints only
// the part that changed, and nothing when none did.

#include <QImage>
#include <QRect>

#include "platform/Presenter.h"

class QWidget;

class BackingStorePresenter : public Presenter {
public:
    explicit BackingStorePresenter(QWidget& widget) : widget_(widget) {}

    void Prepare(const QImage& shown, QPoint corner, QSize area, const PixelRect& changed) override;
    // Repaints what Prepare chose, at once.
    void Show() override;
    void Repaint(const QImage& shown, QPoint corner, QSize area, const QRegion& asked) override;
    void Forget() override { surroundPainted_ = false; }
    void ReleaseBuffers() override;

private:
    QWidget& widget_;
    // What the next Show repaints.
    QRect toRepaint_;
    // The image in the window's own 32-bit form, widened again at the first
    // paint after the image changed (its cache key tells).
    QImage screenImage_;
    qint64 widenedKey_ = 0;
    // The last paint of the whole area left black around the image at
    // paintedImage_ (clipped to the area).
    bool surroundPainted_ = false;
    QRect paintedImage_;
};
