/*
 * Unpacks the build's packed DIB into a TDIB, then copies its pixels to a QImage.
 */
#include "picture/StoredPicture.h"

#include <algorithm>

#include "app/BuildVariant.h"
#include "core/DibReader.h"
#include "core/TDIB.h"

QImage StoredPicture(const BuildVariant& build) {
    TDIB stored;
    LoadPackedDib(build.picture, sizeof build.picture, stored);
    QImage picture(stored.Width(), stored.Height(), QImage::Format_Grayscale8);
    for (int y = 0; y < stored.Height(); ++y) {
        // Row by row, because QImage pads scan lines to four bytes.
        std::copy_n(stored.ScanLine(y), stored.Width(), picture.scanLine(y));
    }
    return picture;
}
