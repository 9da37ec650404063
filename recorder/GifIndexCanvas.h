#pragma once
// A frame of a colour GIF: each pixel as its index in the GIF's palette,
// then placed and enlarged as every file output places and enlarges frames
// (black, index 0, around a smaller frame).

#include <QImage>

#include "recorder/GifPalette.h"
#include "recorder/GreyCanvas.h"

class GifIndexCanvas {
public:
    GifIndexCanvas(const GifPalette& palette, int scale);

    // The canvas takes the first frame's size. Throws std::runtime_error when
    // the enlarged canvas is too large to write.
    const GreyCanvas& Of(const QImage& shown);

private:
    NearestColour nearest_;
    int scale_;
    GreyCanvas frame_;  // the frame's indices, at its own size
    GreyCanvas placed_;
    GreyCanvas scaled_;
    bool sized_ = false;
};
