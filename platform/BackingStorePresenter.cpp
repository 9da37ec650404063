#include "platform/BackingStorePresenter.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

#include "platform/DisplayImage.h"

namespace {

// A logical pixel's edge may fall inside a device pixel at a ratio that is
// not whole: there a partial repaint could leave a seam.
bool WholeRatio(const QWidget& widget) {
    const double ratio = widget.devicePixelRatioF();
    return ratio == std::floor(ratio);
}

}  // namespace

void BackingStorePresenter::Prepare(const QImage& shown, QPoint corner, QSize area,
                                    const PixelRect& changed) {
    const QRect whole(QPoint(0, 0), area);
    const QRect image = QRect(corner, shown.size()) & whole;
    // Once the black around it is painted, a frame of the same place repaints
    // only the part that changed: less to paint and to hand to the window
    // system, and nothing at all when nothing changed.
    if (surroundPainted_ && image == paintedImage_ && WholeRatio(widget_)) {
        toRepaint_ = image & QRect(corner.x() + changed.left, corner.y() + changed.top,
                                   changed.Width(), changed.Height());
    } else {
        toRepaint_ = whole;
    }
}

void BackingStorePresenter::Show() {
    if (!toRepaint_.isEmpty()) {
        widget_.repaint(toRepaint_);
    }
}

void BackingStorePresenter::Repaint(const QImage& shown, QPoint corner, QSize area,
                                    const QRegion& asked) {
    if (shown.cacheKey() != widenedKey_) {
        if (shown.isNull() || !ExpandForScreen(shown, screenImage_)) {
            screenImage_ = QImage();
        }
        widenedKey_ = shown.cacheKey();
    }
    const QRect whole(QPoint(0, 0), area);
    QPainter painter(&widget_);
    if (screenImage_.isNull() || !WholeRatio(widget_)) {
        // Black first, the image over it.
        painter.fillRect(whole, Qt::black);
    } else {
        // Around the image black, as before the first frame: only what the
        // image leaves free, since filling under it would paint every pixel twice.
        const QRegion uncovered = QRegion(whole) - QRect(corner, screenImage_.size());
        for (const QRect& free : uncovered) {
            painter.fillRect(free, Qt::black);
        }
    }
    // One image pixel to one logical pixel, each a crisp block of device
    // pixels (no smoothing is asked for, so Qt samples the nearest).
    if (!screenImage_.isNull()) {
        painter.drawImage(corner, screenImage_);
    }
    if ((QRegion(whole) - asked).isEmpty()) {
        surroundPainted_ = true;
        paintedImage_ = QRect(corner, screenImage_.size()) & whole;
    }
}

void BackingStorePresenter::ReleaseBuffers() {
    screenImage_ = QImage();
    widenedKey_ = 0;
}
