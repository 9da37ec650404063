// Any bytes as the user's picture: decoded by Qt, kept in colour or made
// grey, and fitted both ways to a 276 x 185 picture, or refused with a
// PictureError.

#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "picture/FitPicture.h"
#include "picture/UserPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QSize area(276, 185);
    for (const PictureColours colours : {PictureColours::Keep, PictureColours::Grey}) {
        try {
            const QImage picture = DecodePicture(bytes, colours);
            const QImage::Format format = picture.format();
            if (picture.isNull() ||
                (format != QImage::Format_Grayscale8 &&
                 (colours == PictureColours::Grey || format != QImage::Format_RGB32))) {
                std::abort();
            }
            for (const PictureFit fit : {PictureFit::Cover, PictureFit::Contain}) {
                const QImage fitted = FitPicture(picture, area, fit);
                if (fitted.size() != area || fitted.format() != format) std::abort();
            }
        } catch (const PictureError&) {
        }
    }
    return 0;
}
