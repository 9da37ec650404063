/*
 * Places and enlarges pictures of one byte a pixel without looking at what the bytes mean, so grey
 * levels and palette indices both pass through unchanged. ScaleByReplication allocates its target
 * anew only when the size differs, so a target kept between frames is reused.
 */
#include "recorder/GreyCanvas.h"

#include <algorithm>
#include <cstring>

void PlaceCentred(const uint8_t* frameTop, std::ptrdiff_t frameStride, int frameWidth,
                  int frameHeight, GreyCanvas& canvas) {
    // The canvas may still hold the previous frame, and the copy below does not reach the border.
    std::ranges::fill(canvas.pixels, uint8_t{0});
    // C++ division truncates toward zero, as the display's centring does.
    const int left = (canvas.width - frameWidth) / 2;
    const int top = (canvas.height - frameHeight) / 2;
    // A frame 7 wide on a canvas 4 wide gives left = -1, x0 = 0 and x1 = 4, so each copied row
    // starts at the frame's column 1.
    const int x0 = std::max(0, left);
    const int x1 = std::min(canvas.width, left + frameWidth);
    if (x1 <= x0) {
        return;
    }
    for (int y = std::max(0, top); y < std::min(canvas.height, top + frameHeight); ++y) {
        const uint8_t* source = frameTop + (y - top) * frameStride + (x0 - left);
        std::memcpy(&canvas.pixels[static_cast<std::size_t>(y) * canvas.width + x0], source,
                    static_cast<std::size_t>(x1 - x0));
    }
}

void ScaleByReplication(const GreyCanvas& source, int factor, GreyCanvas& target) {
    if (target.width != source.width * factor || target.height != source.height * factor) {
        target = GreyCanvas(source.width * factor, source.height * factor);
    }
    const auto width = static_cast<std::size_t>(target.width);
    for (int y = 0; y < source.height; ++y) {
        uint8_t* first = &target.pixels[static_cast<std::size_t>(y) * factor * width];
        const uint8_t* row = source.Row(y);
        for (int x = 0; x < source.width; ++x) {
            std::fill_n(first + static_cast<std::size_t>(x) * factor, factor, row[x]);
        }
        // The other rows of the block repeat the first.
        for (int copy = 1; copy < factor; ++copy) {
            std::memcpy(first + copy * width, first, width);
        }
    }
}
