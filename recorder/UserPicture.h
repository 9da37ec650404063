#pragma once
// A picture of the user's own, made into what the effects play on: 8-bit
// grey at the stored picture's size.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <stdexcept>

#include "recorder/RecorderOptions.h"

// What is wrong with a picture, in words that follow its file's name.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The picture held in bytes (any format Qt reads) in 8-bit grey by Qt's own
// conversion, at its own size; a JPEG beyond Qt's image allocation limit at
// 1/2, 1/4 or 1/8 of its size, other formats under a limit raised for them. A
// header claiming more than 2^27 pixels, or more than a limit the user set
// allows, is refused before anything is decoded. Throws PictureError.
QImage DecodeGreyPicture(const QByteArray& bytes);

// The grey picture at exactly area's size: scaled with smoothing to cover the
// area and centred with the overhang cut off, or to fit inside it and centred
// on black. A picture of the area's size is returned as it is.
QImage FitPicture(const QImage& grey, QSize area, PictureFit fit);

// The picture in the file, decoded and fitted; PictureError says what is
// wrong (a directory, a device, unreadable, not a picture, truncated, too
// large). Whatever the decoders print meanwhile is kept off standard error.
QImage LoadPictureFile(const QString& path, QSize area, PictureFit fit);
