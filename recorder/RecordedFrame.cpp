/*
 * Turns shown images into canvases of one fixed size for the file outputs: the format is
 * converted, the first image fixes the size, the pixels are centred and then enlarged.
 * RecordedFrame asks the shared OutputCanvas on first use and keeps the pointer it gets. The
 * canvases are reused from frame to frame, so that pointer shows this frame's pixels only until
 * the next frame's canvas is made.
 */
#include "recorder/RecordedFrame.h"

#include <stdexcept>
#include <string>

namespace {

// Four bytes a pixel in the encoders at most: a gigabyte a frame.
constexpr int64_t LargestOutputPixels = int64_t{1} << 28;

}  // namespace

// Whichever of Of and ColourOf runs first fixes the size for both.
void OutputCanvas::SizeBy(const QImage& first) {
    if (sized_) {
        return;
    }
    // The products are taken in 64 bits, since an int could overflow. 8192 x 8192 at scale 2 gives
    // 2^28 pixels, just allowed; at scale 3 it gives 603979776 and is refused.
    const int64_t width = int64_t{first.width()} * scale_;
    const int64_t height = int64_t{first.height()} * scale_;
    if (width * height > LargestOutputPixels) {
        throw std::runtime_error("frames of " + std::to_string(width) + " x " +
                                 std::to_string(height) +
                                 " pixels are more than this program writes to files");
    }
    // The size kept is the one before enlargement, and a refused image leaves the canvas unsized.
    width_ = first.width();
    height_ = first.height();
    sized_ = true;
}

const GreyCanvas& OutputCanvas::Of(const QImage& shown) {
    const QImage grey = shown.format() == QImage::Format_Grayscale8
                            ? shown
                            : shown.convertToFormat(QImage::Format_Grayscale8);
    SizeBy(grey);
    if (placed_.width != width_ || placed_.height != height_) {
        placed_ = GreyCanvas(width_, height_);
    }
    PlaceCentred(grey.constBits(), grey.bytesPerLine(), grey.width(), grey.height(), placed_);
    if (scale_ == 1) {
        return placed_;
    }
    ScaleByReplication(placed_, scale_, scaled_);
    return scaled_;
}

const RgbCanvas& OutputCanvas::ColourOf(const QImage& shown) {
    const QImage rgb = shown.format() == QImage::Format_RGB888
                           ? shown
                           : shown.convertToFormat(QImage::Format_RGB888);
    SizeBy(rgb);
    if (placedColour_.width != width_ || placedColour_.height != height_) {
        placedColour_ = RgbCanvas(width_, height_);
    }
    PlaceCentred(rgb.constBits(), rgb.bytesPerLine(), rgb.width(), rgb.height(), placedColour_);
    if (scale_ == 1) {
        return placedColour_;
    }
    ScaleByReplication(placedColour_, scale_, scaledColour_);
    return scaledColour_;
}

const QImage& RecordedFrame::ShownRgb() const {
    if (rgb_.isNull()) {
        rgb_ = shown_.convertToFormat(QImage::Format_RGB888);
    }
    return rgb_;
}

const GreyCanvas& RecordedFrame::Canvas() const {
    if (made_ == nullptr) {
        made_ = &canvas_.Of(shown_);
    }
    return *made_;
}

const RgbCanvas& RecordedFrame::ColourCanvas() const {
    if (madeColour_ == nullptr) {
        // Passing ShownRgb means ColourOf finds RGB888 already and does not convert a second time.
        madeColour_ = &canvas_.ColourOf(ShownRgb());
    }
    return *madeColour_;
}
