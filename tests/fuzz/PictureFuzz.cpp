// Any bytes as the user's picture: decoded by Qt and fitted both ways to a
// 276 x 185 grey picture, or refused with a PictureError.

#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "recorder/UserPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QSize area(276, 185);
    try {
        const QImage grey = DecodeGreyPicture(bytes);
        if (grey.format() != QImage::Format_Grayscale8 || grey.isNull()) std::abort();
        for (const PictureFit fit : {PictureFit::Cover, PictureFit::Contain}) {
            const QImage fitted = FitPicture(grey, area, fit);
            if (fitted.size() != area || fitted.format() != QImage::Format_Grayscale8) std::abort();
        }
    } catch (const PictureError&) {
    }
    return 0;
}
