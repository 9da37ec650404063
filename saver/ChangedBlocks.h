#pragma once
// Where a frame differs from the one before: rectangles, one per strip of
// rows, from the first to the last changed column there. What the screen
// needs anew, and nothing of the still parts between ripples. No Qt.

#include <cstddef>
#include <cstdint>
#include <vector>

struct BlockRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const BlockRect&) const = default;
};

// Compares rows [first, first + count) of current with previous (both width
// pixels of bytesPerPixel bytes a row), makes previous's rows those of
// current, and returns the changed strips' rectangles, strips of stripRows
// rows from row 0, top to bottom.
std::vector<BlockRect> ChangedBlocks(const uint8_t* current, std::size_t currentStride,
                                     uint8_t* previous, std::size_t previousStride, int width,
                                     int bytesPerPixel, int first, int count, int stripRows);
