/*
 * Lets the first frame decide whether the run is in colour, then takes a key and pixel samples
 * from each frame.
 */
#include "recorder/FirstPlay.h"

#include "recorder/FrameChecksum.h"
#include "recorder/ShownColour.h"

ShownFrameKey KeyOf(const QImage& shown) {
    // The bytes of a row that hold pixels, rounded up: 10 pixels take 40 bytes at 32 bits each, 2
    // bytes at 1 bit.
    const int rowBytes = static_cast<int>((int64_t{shown.width()} * shown.depth() + 7) / 8);
    return {shown.width(), shown.height(), static_cast<int>(shown.format()),
            FrameCrc32(shown.constBits(), shown.bytesPerLine(), rowBytes, shown.height())};
}

bool FirstPlay::Add(const QImage& shown) {
    if (check_.Remembered() == 0) {
        colour_ = ShowsColour(shown);
        if (!colour_) {
            return false;
        }
    }
    // The key is taken before the conversion to RGB32, so a change of format alone makes it
    // differ.
    check_.Remember(KeyOf(shown));
    const QImage pixels = shown.format() == QImage::Format_RGB32
                              ? shown
                              : shown.convertToFormat(QImage::Format_RGB32);
    sample_.Add(reinterpret_cast<const uint32_t*>(pixels.constBits()), pixels.bytesPerLine() / 4,
                pixels.width(), pixels.height());
    return true;
}
