/*
 * Builds packed RGB frames in two independent steps: one centres a frame on a black canvas,
 * cropping or bordering it as the sizes require, and the other enlarges a canvas by a whole
 * factor. Both write into a canvas the caller supplies, so its buffer can serve frame after frame.
 */
#include "recorder/RgbCanvas.h"

#include <algorithm>
#include <cstring>

void PlaceCentred(const uint8_t* frameTop, std::ptrdiff_t frameStride, int frameWidth,
                  int frameHeight, RgbCanvas& canvas) {
    constexpr int Bytes = RgbCanvas::BytesPerPixel;
    std::ranges::fill(canvas.pixels, uint8_t{0});
    // Truncated toward zero, as the display's centring does.
    const int left = (canvas.width - frameWidth) / 2;
    const int top = (canvas.height - frameHeight) / 2;
    // Clips the frame to the canvas. A frame 8 wide on a canvas 5 wide gives left = -3 / 2 = -1,
    // x0 = 0 and x1 = min(5, 7) = 5, so the copy starts one pixel into the frame's row.
    const int x0 = std::max(0, left);
    const int x1 = std::min(canvas.width, left + frameWidth);
    // With no columns to copy, taking the address of a pixel could index past the end of the
    // vector.
    if (x1 <= x0) {
        return;
    }
    for (int y = std::max(0, top); y < std::min(canvas.height, top + frameHeight); ++y) {
        // The stride is signed and separate from the width, so padded source rows work.
        const uint8_t* source =
            frameTop + (y - top) * frameStride + static_cast<std::ptrdiff_t>(x0 - left) * Bytes;
        std::memcpy(&canvas.pixels[static_cast<std::size_t>(y) * canvas.RowBytes() +
                                   static_cast<std::size_t>(x0) * Bytes],
                    source, static_cast<std::size_t>(x1 - x0) * Bytes);
    }
}

void ScaleByReplication(const RgbCanvas& source, int factor, RgbCanvas& target) {
    constexpr int Bytes = RgbCanvas::BytesPerPixel;
    // The buffer is replaced just when the size changes. Old pixels need no clearing, as the loops
    // overwrite the whole target. Source and target must be different canvases.
    if (target.width != source.width * factor || target.height != source.height * factor) {
        target = RgbCanvas(source.width * factor, source.height * factor);
    }
    const std::size_t rowBytes = target.RowBytes();
    for (int y = 0; y < source.height; ++y) {
        // Start of the block of rows made from source row y: with factor 3, source row 2 fills
        // target rows 6 to 8.
        uint8_t* first = &target.pixels[static_cast<std::size_t>(y) * factor * rowBytes];
        const uint8_t* row = source.Row(y);
        uint8_t* out = first;
        for (int x = 0; x < source.width; ++x) {
            for (int copy = 0; copy < factor; ++copy, out += Bytes) {
                std::memcpy(out, row + static_cast<std::ptrdiff_t>(x) * Bytes, Bytes);
            }
        }
        // The other rows of the block repeat the first.
        for (int copy = 1; copy < factor; ++copy) {
            std::memcpy(first + copy * rowBytes, first, rowBytes);
        }
    }
}
