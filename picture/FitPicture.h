#pragma once
// A picture fitted to the size the effects play at: the user's, the stored
// one at another size, the saver's grab of the desktop.

#include <QImage>
#include <QSize>

#include "picture/PictureFit.h"

// The picture (Grayscale8 or RGB32, kept) at exactly area's size: scaled with smoothing to cover
// the area and centred with the overhang cut off, or to fit inside it and centred on black. A
// picture of the area's size is returned as it is.
QImage FitPicture(const QImage& picture, QSize area, PictureFit fit);
