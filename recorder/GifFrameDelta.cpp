/*
 * Two passes turn a pair of frames into one GIF image. The first finds the bounds of the changed
 * pixels and notes the levels they take; the second copies the rectangle. The second needs the
 * first complete, because a level is free to mark unchanged pixels only once every changed pixel
 * has been seen.
 */
#include "recorder/GifFrameDelta.h"

#include <algorithm>
#include <array>

GifFrameUpdate UpdateBetween(const GreyCanvas& shown, const GreyCanvas& next, int indexCount) {
    int left = next.width;
    int right = -1;
    int top = next.height;
    int bottom = -1;
    std::array<bool, 256> levelTaken{};
    for (int y = 0; y < next.height; ++y) {
        for (int x = 0; x < next.width; ++x) {
            const uint8_t level = next.At(x, y);
            if (level == shown.At(x, y)) {
                continue;
            }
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
        update.pixels = {next.At(0, 0)};
        return update;
    }
    update.left = left;
    update.top = top;
    update.width = right - left + 1;
    update.height = bottom - top + 1;
    // With a table of 4 and changed pixels taking 0, 1 and 3, freeLevel is 2. If they take all of
    // 0 to 3, the search ends at usable and transparentIndex stays -1.
    const std::ptrdiff_t usable = std::clamp(indexCount, 0, 256);
    const std::ptrdiff_t freeLevel =
        std::find(levelTaken.begin(), levelTaken.begin() + usable, false) - levelTaken.begin();
    if (freeLevel < usable) {
        update.transparentIndex = static_cast<int>(freeLevel);
    }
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
