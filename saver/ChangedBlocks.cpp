/*
 * Compares two frames strip by strip and gathers one rectangle for each strip that differs.
 * ChangedSpan narrows a row from both ends, and ChangedBlocks joins the spans of a strip's rows
 * into their bounding box, so unchanged pixels between two changes are included.
 */
#include "saver/ChangedBlocks.h"

#include <algorithm>
#include <cstring>

namespace {

// The first and one past the last differing pixel of a row; first == end when none.
void ChangedSpan(const uint8_t* a, const uint8_t* b, int width, int bytesPerPixel, int& first,
                 int& end) {
    const auto pixel = static_cast<std::size_t>(bytesPerPixel);
    first = 0;
    while (first < width && std::memcmp(a + first * pixel, b + first * pixel, pixel) == 0) {
        ++first;
    }
    end = width;
    // Stops at first, so an unchanged row, where first has reached width, gives an empty span.
    while (end > first && std::memcmp(a + (end - 1) * pixel, b + (end - 1) * pixel, pixel) == 0) {
        --end;
    }
}

}  // namespace

std::vector<BlockRect> ChangedBlocks(const uint8_t* current, std::size_t currentStride,
                                     uint8_t* previous, std::size_t previousStride, int width,
                                     int bytesPerPixel, int first, int count, int stripRows) {
    std::vector<BlockRect> blocks;
    const auto rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel);
    const int last = first + count;
    // Strips are aligned to row 0, not to first: with first 10 and stripRows 8 the first strip
    // starts at 8, and its rows 10 to 15 are compared.
    for (int strip = first / stripRows * stripRows; strip < last; strip += stripRows) {
        int left = width;
        int right = 0;
        int top = -1;
        int bottom = -1;
        for (int y = std::max(strip, first); y < std::min(strip + stripRows, last); ++y) {
            const uint8_t* now = current + static_cast<std::size_t>(y) * currentStride;
            uint8_t* before = previous + static_cast<std::size_t>(y) * previousStride;
            int from = 0;
            int end = 0;
            ChangedSpan(now, before, width, bytesPerPixel, from, end);
            if (from == end) {
                continue;
            }
            // Copied only after the span is found, since the copy wipes out the difference.
            std::memcpy(before, now, rowBytes);
            left = std::min(left, from);
            right = std::max(right, end);
            top = top < 0 ? y : top;
            bottom = y;
        }
        if (top >= 0) {
            blocks.push_back({left, top, right - left, bottom - top + 1});
        }
    }
    return blocks;
}
