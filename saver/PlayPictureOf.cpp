/*
 * Copies a QImage into the effects' own pixel storage, either as one 8-bit grey image with a
 * palette or as three planes split from RGB; formats other than Grayscale8 go through RGB32.
 */
#include "saver/PlayPictureOf.h"

#include <algorithm>

PlayPicture PlayPictureOf(const QImage& image) {
    PlayPicture picture;
    if (image.isNull()) {
        // Both parts stay empty, which PlayPicture's Stored() reports as true.
        return picture;
    }
    if (image.format() == QImage::Format_Grayscale8) {
        picture.grey.SetSize(image.width(), image.height(), 8);
        picture.grey.ColorTable() = GreyRampPalette();
        for (int y = 0; y < image.height(); ++y) {
            // Copied row by row, as the two images may pad their rows differently.
            std::copy_n(image.constScanLine(y), image.width(), picture.grey.ScanLine(y));
        }
        return picture;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    ColourPlanes& planes = picture.colour;
    planes.SetSize(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uint8_t* red = planes[Channel::Red].ScanLine(y);
        uint8_t* green = planes[Channel::Green].ScanLine(y);
        uint8_t* blue = planes[Channel::Blue].ScanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            // For a pixel 0xFF102030 the planes get 16, 32 and 48.
            red[x] = static_cast<uint8_t>(qRed(row[x]));
            green[x] = static_cast<uint8_t>(qGreen(row[x]));
            blue[x] = static_cast<uint8_t>(qBlue(row[x]));
        }
    }
    return picture;
}
