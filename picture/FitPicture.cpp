/*
 * Scales by one factor for both sides, so proportions hold up to rounding. Cover crops first and
 * then scales the crop to the area; contain scales the whole picture and copies it row by row onto
 * a black image.
 */
#include "picture/FitPicture.h"

#include <algorithm>
#include <cmath>

QImage FitPicture(const QImage& picture, QSize area, PictureFit fit) {
    const QImage::Format format = picture.format();
    if (picture.size() == area) {
        return picture;
    }
    const double width = picture.width();
    const double height = picture.height();
    if (fit == PictureFit::Cover) {
        // Only the part that stays in view is scaled: scaling the whole of a
        // very narrow picture to cover the area would make an image of
        // gigabytes.
        const double scale = std::max(area.width() / width, area.height() / height);
        // The area measured in picture pixels: for 400 x 100 shown at 200 x 100 the scale is 1, so
        // 200 x 100 is seen, from x = 100. The clamp keeps rounding from leaving the picture or
        // reaching zero.
        const int seenWidth =
            std::clamp(static_cast<int>(std::lround(area.width() / scale)), 1, picture.width());
        const int seenHeight =
            std::clamp(static_cast<int>(std::lround(area.height() / scale)), 1, picture.height());
        const QRect seen((picture.width() - seenWidth) / 2, (picture.height() - seenHeight) / 2,
                         seenWidth, seenHeight);
        return picture.copy(seen)
            .scaled(area, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(format);
    }
    const double scale = std::min(area.width() / width, area.height() / height);
    // A 1000 x 1 picture in 100 x 100 would round to height 0, a null image.
    const QSize size(std::max(1, static_cast<int>(std::lround(width * scale))),
                     std::max(1, static_cast<int>(std::lround(height * scale))));
    // Smooth scaling may change the format, and the byte copy below needs it unchanged.
    const QImage scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(format);
    QImage fitted(area, format);
    fitted.fill(Qt::black);
    // Centred on black.
    const QPoint corner((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2);
    const qsizetype pixelBytes = format == QImage::Format_Grayscale8 ? 1 : 4;
    for (int y = 0; y < scaled.height(); ++y) {
        std::copy_n(scaled.constScanLine(y), scaled.width() * pixelBytes,
                    fitted.scanLine(corner.y() + y) + corner.x() * pixelBytes);
    }
    return fitted;
}
