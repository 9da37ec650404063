#pragma once
// Where a frame differs from the one the screen shows: rectangles made of
// small tiles, so that rings of ripples far apart send their own pixels and
// nothing of the still water between them. Compared on the effects' own
// planes of bytes, before anything is widened for the screen. No Qt.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct BlockRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const BlockRect&) const = default;
};

// One plane of a frame, and the record of that plane as the screen shows it;
// row y starts at y * stride bytes from the first row (strides may be negative).
struct PlaneBytes {
    const uint8_t* current;
    std::ptrdiff_t currentStride;
    uint8_t* shown;
    std::ptrdiff_t shownStride;
};

// The frame in tiles of tileWidth x tileRows pixels from its top-left corner,
// the last ones cropped to width x height. A tile has changed when any byte of
// it differs in any plane; the record takes the changed tiles of the frame.
// Returns the changed tiles as rectangles, top to bottom and left to right: a
// run of changed tiles side by side in one row of tiles, joined with the runs
// below it that span the same columns.
// Only tiles marked in mayDiffer (row of tiles by row, when not empty) are
// compared: the others are known to be alike.
std::vector<BlockRect> ChangedBlocks(std::span<const PlaneBytes> planes, int width, int height,
                                     int tileWidth, int tileRows,
                                     std::span<const uint8_t> mayDiffer = {});
