#pragma once
// Whether a frame the display showed has colour: a colour picture's frames
// are RGB32, a grey one's Grayscale8 (or Indexed8 through a grey palette).

#include <QImage>

inline bool ShowsColour(const QImage& shown) {
    switch (shown.format()) {
        case QImage::Format_Grayscale8:
            return false;
        case QImage::Format_RGB32:
            return true;
        default:
            return !shown.allGray();
    }
}
