#include "saver/ChangedBlocks.h"

#include <algorithm>
#include <cstring>

#include "core/DifferingBytes.h"

namespace {

const uint8_t* Row(const uint8_t* first, std::ptrdiff_t stride, int y) {
    return first + stride * y;
}

uint8_t* Row(uint8_t* first, std::ptrdiff_t stride, int y) {
    return first + stride * y;
}

// The changed pixels of a tile or of a run of tiles: columns [left, right)
// and rows [top, bottom) of the frame; empty while nothing has changed.
struct Bounds {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    [[nodiscard]] bool Empty() const { return right <= left; }
    void Take(int x0, int x1, int y) {
        if (Empty()) {
            *this = {x0, x1, y, y + 1};
            return;
        }
        left = std::min(left, x0);
        right = std::max(right, x1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
    }
    void Take(const Bounds& other) {
        if (!other.Empty()) {
            Take(other.left, other.right, other.top);
            Take(other.left, other.right, other.bottom - 1);
        }
    }
};

// Takes into `bounds` the bytes [x, x + bytes) of row y in which the plane
// differs from its record.
void TakeRow(const PlaneBytes& plane, int x, std::size_t bytes, int y, Bounds& bounds) {
    const uint8_t* now = Row(plane.current, plane.currentStride, y) + x;
    const uint8_t* before = Row(plane.shown, plane.shownStride, y) + x;
    const std::size_t first = FirstDifference(now, before, bytes);
    if (first < bytes) {
        bounds.Take(x + static_cast<int>(first),
                    x + static_cast<int>(EndOfDifference(now, before, bytes)), y);
    }
}

// The changed pixels of each tile of one row of tiles, in any plane.
void FindChanges(std::span<const PlaneBytes> planes, int width, int top, int rows, int tileWidth,
                 std::span<const uint8_t> mayDiffer, std::vector<Bounds>& changes) {
    const auto bytesAt = [&](std::size_t tile) {
        return static_cast<std::size_t>(
            std::min(tileWidth, width - static_cast<int>(tile) * tileWidth));
    };
    if (!mayDiffer.empty()) {
        // Only the tiles that may differ are read; the record of the next one
        // is asked for while this one is compared, as it is rarely cached.
        const auto prefetch = [&](std::size_t tile) {
            for (const PlaneBytes& plane : planes) {
                for (int y = top; y < top + rows; ++y) {
                    __builtin_prefetch(Row(plane.shown, plane.shownStride, y) +
                                       static_cast<std::ptrdiff_t>(tile) * tileWidth);
                }
            }
        };
        const auto markedFrom = [&](std::size_t tile) {
            while (tile < changes.size() && mayDiffer[tile] == 0) {
                ++tile;
            }
            return tile;
        };
        for (std::size_t tile = markedFrom(0), next = 0; tile < changes.size(); tile = next) {
            next = markedFrom(tile + 1);
            if (next < changes.size()) {
                prefetch(next);
            }
            for (const PlaneBytes& plane : planes) {
                for (int y = top; y < top + rows; ++y) {
                    TakeRow(plane, static_cast<int>(tile) * tileWidth, bytesAt(tile), y,
                            changes[tile]);
                }
            }
        }
        return;
    }
    const auto rowBytes = static_cast<std::size_t>(width);
    for (const PlaneBytes& plane : planes) {
        for (int y = top; y < top + rows; ++y) {
            // Most rows of still water are alike whole: one quick comparison.
            if (std::memcmp(Row(plane.current, plane.currentStride, y),
                            Row(plane.shown, plane.shownStride, y), rowBytes) == 0) {
                continue;
            }
            for (std::size_t tile = 0; tile < changes.size(); ++tile) {
                TakeRow(plane, static_cast<int>(tile) * tileWidth, bytesAt(tile), y, changes[tile]);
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

std::vector<BlockRect> JoinedChanges(std::span<const BlockRect> tileChanges, int across,
                                     int tileRows) {
    std::vector<BlockRect> blocks;
    if (across <= 0) {
        return blocks;
    }
    const auto tiles = static_cast<std::size_t>(across);
    // The rectangles that end on the row of tiles above, left to right: a run
    // below one of the same columns makes it taller instead of starting anew.
    std::vector<std::size_t> open;
    std::vector<std::size_t> nowOpen;
    for (std::size_t first = 0; first + tiles <= tileChanges.size(); first += tiles) {
        const std::span<const BlockRect> changes = tileChanges.subspan(first, tiles);
        const int top = static_cast<int>(first / tiles) * tileRows;
        nowOpen.clear();
        auto above = open.begin();
        for (std::size_t tile = 0; tile < tiles;) {
            if (changes[tile].width <= 0) {
                ++tile;
                continue;
            }
            Bounds bounds;
            for (; tile < tiles && changes[tile].width > 0; ++tile) {
                const BlockRect& change = changes[tile];
                bounds.Take(
                    {change.x, change.x + change.width, change.y, change.y + change.height});
            }
            const BlockRect run{bounds.left, bounds.top, bounds.right - bounds.left,
                                bounds.bottom - bounds.top};
            while (above != open.end() && blocks[*above].x < run.x) {
                ++above;
            }
            // Joined only when the two make one rectangle with nothing alike
            // between them.
            if (above != open.end() && blocks[*above].x == run.x &&
                blocks[*above].width == run.width &&
                blocks[*above].y + blocks[*above].height == run.y && run.y == top) {
                blocks[*above].height += run.height;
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

std::vector<BlockRect> ChangedBlocks(std::span<const PlaneBytes> planes, int width, int height,
                                     int tileWidth, int tileRows,
                                     std::span<const uint8_t> mayDiffer) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    const int across = (width + tileWidth - 1) / tileWidth;
    std::vector<BlockRect> tileChanges;
    std::vector<Bounds> changes(static_cast<std::size_t>(across));
    for (int top = 0; top < height; top += tileRows) {
        const int rows = std::min(tileRows, height - top);
        std::fill(changes.begin(), changes.end(), Bounds{});
        const std::span<const uint8_t> rowMayDiffer =
            mayDiffer.empty() ? mayDiffer
                              : mayDiffer.subspan(static_cast<std::size_t>(top / tileRows) *
                                                      static_cast<std::size_t>(across),
                                                  static_cast<std::size_t>(across));
        FindChanges(planes, width, top, rows, tileWidth, rowMayDiffer, changes);
        for (const Bounds& change : changes) {
            const BlockRect rect{change.left, change.top, change.right - change.left,
                                 change.bottom - change.top};
            if (!change.Empty()) {
                Record(planes, rect);
            }
            tileChanges.push_back(change.Empty() ? BlockRect{} : rect);
        }
    }
    return JoinedChanges(tileChanges, across, tileRows);
}

std::vector<BlockRect> RecordTiles(std::span<const PlaneBytes> planes, int width, int height,
                                   int tileWidth, int tileRows, std::span<const uint8_t> tiles) {
    std::vector<BlockRect> recorded;
    const int across = (width + tileWidth - 1) / tileWidth;
    for (std::size_t t = 0; t < tiles.size(); ++t) {
        if (tiles[t] == 0) {
            continue;
        }
        const int x = static_cast<int>(t % static_cast<std::size_t>(across)) * tileWidth;
        const int y = static_cast<int>(t / static_cast<std::size_t>(across)) * tileRows;
        if (y >= height) {
            break;
        }
        const BlockRect tile{x, y, std::min(tileWidth, width - x), std::min(tileRows, height - y)};
        Record(planes, tile);
        recorded.push_back(tile);
    }
    return recorded;
}
