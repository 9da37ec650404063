#pragma once
// What the first of two plays of a script gathers for a colour GIF: a
// sample of the run's pixels for its one palette, and each frame's key for
// checking that the second play shows the same frames. It writes nothing.

#include <QImage>

#include "recorder/GifPalette.h"
#include "recorder/PaletteSample.h"
#include "recorder/ReplayCheck.h"

// A shown frame's key: its size, format and the CRC-32 of its pixels.
ShownFrameKey KeyOf(const QImage& shown);

class FirstPlay {
public:
    // The next frame shown. False when the first frame is grey: a grey run
    // needs no palette, and the play can stop there.
    bool Add(const QImage& shown);

    // The first frame was in colour (the run is, then).
    [[nodiscard]] bool Colour() const { return colour_; }
    [[nodiscard]] GifPalette Palette() const { return MakeGifPalette(sample_.Pixels()); }
    ReplayCheck& Check() { return check_; }

private:
    bool colour_ = false;
    PaletteSample sample_;
    ReplayCheck check_;
};
