#pragma once
// A picture of the user's own, made into what the effects play on at the
// size they play at: 8-bit grey, or 32-bit colour when it has colour.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <stdexcept>

#include "picture/PictureFit.h"

// What is wrong with a picture, in words that follow its file's name.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether a colour picture keeps its colours (the effects then play on each of
// red, green and blue) or becomes grey.
enum class PictureColours { Keep, Grey };

// The picture held in bytes (any format Qt reads), at its own size: 8-bit
// grey (Format_Grayscale8) by Qt's own conversion when colours is Grey or
// every pixel is grey (red = green = blue, whatever the file's format), so
// that such a picture plays exactly as an 8-bit grey file would; otherwise
// Format_RGB32. Either way a picture with transparency lies over black. A JPEG beyond Qt's image
// allocation limit at 1/2, 1/4 or 1/8 of its size, other formats under a limit raised for them. A
// header claiming more than 2^27 pixels, or more than a limit the user set
// allows, is refused before anything is decoded. Throws PictureError.
QImage DecodePicture(const QByteArray& bytes, PictureColours colours);

// The picture in the file, decoded and fitted; PictureError says what is
// wrong (a directory, a device, unreadable, not a picture, truncated, too
// large). Whatever the decoders print meanwhile is kept off standard error.
QImage LoadPictureFile(const QString& path, QSize area, PictureFit fit, PictureColours colours);
