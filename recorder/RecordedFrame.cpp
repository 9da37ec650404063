#include "recorder/RecordedFrame.h"

#include <stdexcept>
#include <string>

namespace {

// Four bytes a pixel in the encoders at most: a gigabyte a frame.
constexpr int64_t LargestOutputPixels = int64_t{1} << 28;

}  // namespace

const GreyCanvas& OutputCanvas::Of(const QImage& shown) {
    const QImage grey = shown.format() == QImage::Format_Grayscale8
                            ? shown
                            : shown.convertToFormat(QImage::Format_Grayscale8);
    if (!sized_) {
        const int64_t width = int64_t{grey.width()} * scale_;
        const int64_t height = int64_t{grey.height()} * scale_;
        if (width * height > LargestOutputPixels) {
            throw std::runtime_error("frames of " + std::to_string(width) + " x " +
                                     std::to_string(height) +
                                     " pixels are more than this program writes to files");
        }
        placed_ = GreyCanvas(grey.width(), grey.height());
        sized_ = true;
    }
    PlaceCentred(grey.constBits(), grey.bytesPerLine(), grey.width(), grey.height(), placed_);
    if (scale_ == 1) {
        return placed_;
    }
    ScaleByReplication(placed_, scale_, scaled_);
    return scaled_;
}

const GreyCanvas& RecordedFrame::Canvas() const {
    if (made_ == nullptr) {
        made_ = &canvas_.Of(shown_);
    }
    return *made_;
}
