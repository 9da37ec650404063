/*
 * Turns each image into palette indices, centres them on a canvas sized by the first image, and
 * enlarges the result unless the scale is 1. The reference returned by Of points into the object's
 * own buffers, which the next call overwrites, so a caller that needs the frame later has to copy
 * it.
 */
#include "recorder/GifIndexCanvas.h"

#include <stdexcept>
#include <string>

namespace {

// As for every file output: a gigabyte a frame in the encoders at most.
constexpr int64_t LargestOutputPixels = int64_t{1} << 28;

}  // namespace

GifIndexCanvas::GifIndexCanvas(const GifPalette& palette, int scale)
    : nearest_(palette), scale_(scale) {}

const GreyCanvas& GifIndexCanvas::Of(const QImage& shown) {
    const QImage colour = shown.format() == QImage::Format_RGB32
                              ? shown
                              : shown.convertToFormat(QImage::Format_RGB32);
    if (!sized_) {
        // Widened to 64 bits before multiplying, so the limit is tested on the true size: 1920 x
        // 1080 at scale 4 gives 7680 x 4320, about 33 million pixels against a limit of about 268
        // million.
        const int64_t width = int64_t{colour.width()} * scale_;
        const int64_t height = int64_t{colour.height()} * scale_;
        if (width * height > LargestOutputPixels) {
            throw std::runtime_error("frames of " + std::to_string(width) + " x " +
                                     std::to_string(height) +
                                     " pixels are more than this program writes to files");
        }
        placed_ = GreyCanvas(colour.width(), colour.height());
        sized_ = true;
    }
    if (frame_.width != colour.width() || frame_.height != colour.height()) {
        frame_ = GreyCanvas(colour.width(), colour.height());
    }
    auto index = frame_.pixels.begin();
    for (int y = 0; y < colour.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(colour.constScanLine(y));
        for (int x = 0; x < colour.width(); ++x) {
            *index++ = nearest_.IndexOf(row[x]);
        }
    }
    PlaceCentred(frame_.pixels.data(), frame_.width, frame_.width, frame_.height, placed_);
    if (scale_ == 1) {
        return placed_;
    }
    ScaleByReplication(placed_, scale_, scaled_);
    return scaled_;
}
