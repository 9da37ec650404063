/*
 * Prepares grey frames for a GIF whose canvas has a fixed size. PlaceCentred brings a frame of any
 * size onto such a canvas, and UpdateBetween compares two canvases and returns only the part that
 * must be drawn. The result holds for a viewer still showing the first canvas, so the updates have
 * to be applied in order.
 */
#include "tools/record/GifFrameDelta.h"

#include <algorithm>
#include <array>
#include <cstring>

void PlaceCentred(const uint8_t* frameTop, std::ptrdiff_t frameStride, int frameWidth,
                  int frameHeight, GreyCanvas& canvas) {
    // Clears the whole canvas, so nothing of an earlier frame stays around a smaller one.
    std::ranges::fill(canvas.pixels, uint8_t{0});
    // C++ division truncates toward zero, as the display's centring does.
    const int left = (canvas.width - frameWidth) / 2;
    // Negative when the frame is larger: canvas 5 and frame 8 give -3 / 2 = -1, not -2.
    const int top = (canvas.height - frameHeight) / 2;
    const int x0 = std::max(0, left);
    const int x1 = std::min(canvas.width, left + frameWidth);
    // With no visible column, the width below would turn into a huge unsigned size.
    if (x1 <= x0) return;
    for (int y = std::max(0, top); y < std::min(canvas.height, top + frameHeight); ++y) {
        // Skips the clipped part of the frame: with top = -1, canvas row 0 reads frame row 1.
        const uint8_t* source = frameTop + (y - top) * frameStride + (x0 - left);
        std::memcpy(&canvas.pixels[static_cast<std::size_t>(y) * canvas.width + x0], source,
                    static_cast<std::size_t>(x1 - x0));
    }
}

GifFrameUpdate UpdateBetween(const GreyCanvas& shown, const GreyCanvas& next) {
    // The bounds start inside out, so the first difference sets all four; right stays -1 if there
    // is none.
    int left = next.width;
    int right = -1;
    int top = next.height;
    int bottom = -1;
    std::array<bool, 256> levelTaken{};
    for (int y = 0; y < next.height; ++y) {
        for (int x = 0; x < next.width; ++x) {
            const uint8_t level = next.At(x, y);
            if (level == shown.At(x, y)) continue;
            // Only new levels of changed pixels are taken. A level seen solely in unchanged pixels
            // may still serve as the transparent one.
            levelTaken[level] = true;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }

    GifFrameUpdate update;
    if (right < 0) {
        update.width = 1;
        update.height = 1;
        // Needs a canvas of at least one pixel.
        update.pixels = {next.At(0, 0)};
        return update;
    }
    update.left = left;
    update.top = top;
    update.width = right - left + 1;
    update.height = bottom - top + 1;
    // The lowest free level: if changed pixels take only 0 and 255, it is 1.
    const std::ptrdiff_t freeLevel = std::ranges::find(levelTaken, false) - levelTaken.begin();
    if (freeLevel < std::ssize(levelTaken)) update.transparentIndex = static_cast<int>(freeLevel);
    update.pixels.reserve(static_cast<std::size_t>(update.width) * update.height);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const uint8_t level = next.At(x, y);
            const bool keep = update.transparentIndex >= 0 && level == shown.At(x, y);
            update.pixels.push_back(keep ? static_cast<uint8_t>(update.transparentIndex) : level);
        }
    }
    return update;
}
