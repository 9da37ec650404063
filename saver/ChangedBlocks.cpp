#include "saver/ChangedBlocks.h"

#include <algorithm>
#include <cstring>

namespace {

const uint8_t* Row(const uint8_t* first, std::ptrdiff_t stride, int y) {
    return first + stride * y;
}

uint8_t* Row(uint8_t* first, std::ptrdiff_t stride, int y) {
    return first + stride * y;
}

// Whether `bytes` bytes differ; the common tile width is compared inline.
template <int TileBytes>
bool Differ(const uint8_t* a, const uint8_t* b, std::size_t bytes) {
    return bytes == TileBytes ? std::memcmp(a, b, TileBytes) != 0 : std::memcmp(a, b, bytes) != 0;
}

// Whether the tile at column x of rows [top, top + rows) differs in any plane.
bool TileDiffers(std::span<const PlaneBytes> planes, int x, std::size_t bytes, int top, int rows) {
    for (const PlaneBytes& plane : planes) {
        for (int y = top; y < top + rows; ++y) {
            if (Differ<16>(Row(plane.current, plane.currentStride, y) + x,
                           Row(plane.shown, plane.shownStride, y) + x, bytes)) {
                return true;
            }
        }
    }
    return false;
}

// Marks the tiles of one row of tiles in which any plane differs.
void MarkChangedTiles(std::span<const PlaneBytes> planes, int width, int top, int rows,
                      int tileWidth, std::span<const uint8_t> mayDiffer,
                      std::vector<char>& changed) {
    const auto bytesAt = [&](std::size_t tile) {
        return static_cast<std::size_t>(
            std::min(tileWidth, width - static_cast<int>(tile) * tileWidth));
    };
    if (!mayDiffer.empty()) {
        // Only the tiles that may differ are read.
        for (std::size_t tile = 0; tile < changed.size(); ++tile) {
            changed[tile] = static_cast<char>(
                mayDiffer[tile] != 0 &&
                TileDiffers(planes, static_cast<int>(tile) * tileWidth, bytesAt(tile), top, rows));
        }
        return;
    }
    const auto rowBytes = static_cast<std::size_t>(width);
    for (const PlaneBytes& plane : planes) {
        for (int y = top; y < top + rows; ++y) {
            const uint8_t* now = Row(plane.current, plane.currentStride, y);
            const uint8_t* before = Row(plane.shown, plane.shownStride, y);
            // Most rows of still water are alike whole: one quick comparison.
            if (std::memcmp(now, before, rowBytes) == 0) {
                continue;
            }
            for (std::size_t tile = 0; tile < changed.size(); ++tile) {
                const int x = static_cast<int>(tile) * tileWidth;
                if (changed[tile] == 0 && Differ<16>(now + x, before + x, bytesAt(tile))) {
                    changed[tile] = 1;
                }
            }
        }
    }
}

// Copies the rectangle of every plane into the record.
void Record(std::span<const PlaneBytes> planes, BlockRect rect) {
    for (const PlaneBytes& plane : planes) {
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            std::memcpy(Row(plane.shown, plane.shownStride, y) + rect.x,
                        Row(plane.current, plane.currentStride, y) + rect.x,
                        static_cast<std::size_t>(rect.width));
        }
    }
}

}  // namespace

std::vector<BlockRect> ChangedBlocks(std::span<const PlaneBytes> planes, int width, int height,
                                     int tileWidth, int tileRows,
                                     std::span<const uint8_t> mayDiffer) {
    std::vector<BlockRect> blocks;
    if (width <= 0 || height <= 0) {
        return blocks;
    }
    const int tiles = (width + tileWidth - 1) / tileWidth;
    std::vector<char> changed(static_cast<std::size_t>(tiles));
    // The rectangles that end on the row of tiles above, left to right: a run
    // below one of the same columns makes it taller instead of starting anew.
    std::vector<std::size_t> open;
    std::vector<std::size_t> nowOpen;
    for (int top = 0; top < height; top += tileRows) {
        const int rows = std::min(tileRows, height - top);
        std::fill(changed.begin(), changed.end(), 0);
        const std::span<const uint8_t> rowMayDiffer =
            mayDiffer.empty() ? mayDiffer
                              : mayDiffer.subspan(static_cast<std::size_t>(top / tileRows) *
                                                      static_cast<std::size_t>(tiles),
                                                  static_cast<std::size_t>(tiles));
        MarkChangedTiles(planes, width, top, rows, tileWidth, rowMayDiffer, changed);
        nowOpen.clear();
        auto above = open.begin();
        for (int tile = 0; tile < tiles;) {
            if (changed[static_cast<std::size_t>(tile)] == 0) {
                ++tile;
                continue;
            }
            const int first = tile;
            while (tile < tiles && changed[static_cast<std::size_t>(tile)] != 0) {
                ++tile;
            }
            const int left = first * tileWidth;
            const BlockRect run{left, top, std::min(tile * tileWidth, width) - left, rows};
            Record(planes, run);
            while (above != open.end() && blocks[*above].x < run.x) {
                ++above;
            }
            if (above != open.end() && blocks[*above].x == run.x &&
                blocks[*above].width == run.width) {
                blocks[*above].height += rows;
                nowOpen.push_back(*above);
            } else {
                nowOpen.push_back(blocks.size());
                blocks.push_back(run);
            }
        }
        std::swap(open, nowOpen);
    }
    return blocks;
}
