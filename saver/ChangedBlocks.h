#pragma once
// Where a frame differs from the one the screen shows: rectangles found by
// small tiles and drawn tight around the changed pixels, so that rings of
// ripples far apart send their own pixels and little of the still water
// around them. Compared on the effects' own
// planes of bytes, before anything is widened for the screen. No Qt.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/CodeForm.h"
#include "core/PixelRect.h"

// The changed pixels of each tile of a frame in tiles `across` a row
// (row of tiles by row; empty where none changed) as few rectangles: one for
// each run of changed tiles side by side in a row of tiles, the smallest that
// holds the run's changed pixels, top to bottom and left to right. One that
// reaches down to the rectangle below, of the same columns, is joined with it.
std::vector<PixelRect> JoinedChanges(std::span<const PixelRect> tileChanges, int across,
                                     int tileRows);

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
// it differs in any plane; the record takes the frame's changes.
// Returns the changes joined as JoinedChanges joins them.
// Only tiles marked in mayDiffer (row of tiles by row, when not empty) are
// compared: the others are known to be alike.
std::vector<PixelRect> ChangedBlocks(std::span<const PlaneBytes> planes, int width, int height,
                                     int tileWidth, int tileRows,
                                     std::span<const uint8_t> mayDiffer = {});
// The same in the given code form, which the processor must be able to run.
std::vector<PixelRect> ChangedBlocks(std::span<const PlaneBytes> planes, int width, int height,
                                     int tileWidth, int tileRows,
                                     std::span<const uint8_t> mayDiffer, CodeForm form);

// The row of the row of tiles from `top` that MostlyChanged reads: its middle one.
inline int SampledRow(int top, int height, int tileRows) {
    return top + std::min(tileRows, height - top) / 2;
}

// Whether the frame differs from the record in more than half of its tiles,
// judged on one row of each row of tiles (SampledRow): a frame that
// changed that much goes to the screen whole, and finding its changes tile by
// tile would be work thrown away. Reads the record, writes nothing.
bool MostlyChanged(std::span<const PlaneBytes> planes, int width, int height, int tileWidth,
                   int tileRows);

// Takes the tiles marked in `tiles` (row of tiles by row) into the record
// whole, whether they differ or not, and returns them: for tiles whose record
// is not known to hold what the screen shows.
std::vector<PixelRect> RecordTiles(std::span<const PlaneBytes> planes, int width, int height,
                                   int tileWidth, int tileRows, std::span<const uint8_t> tiles);
