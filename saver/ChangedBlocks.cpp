#include "saver/ChangedBlocks.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

const uint8_t* Row(const uint8_t* first, std::ptrdiff_t stride, int y) {
    return first + stride * y;
}

uint8_t* Row(uint8_t* first, std::ptrdiff_t stride, int y) {
    return first + stride * y;
}

uint64_t Word(const uint8_t* bytes) {
    uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Of the bits that differ between two words loaded from memory, how many
// bytes lie before the first in memory, and after the last.
int BytesBefore(uint64_t differing) {
    return (std::endian::native == std::endian::little ? std::countr_zero(differing)
                                                       : std::countl_zero(differing)) /
           8;
}
int BytesAfter(uint64_t differing) {
    return (std::endian::native == std::endian::little ? std::countl_zero(differing)
                                                       : std::countr_zero(differing)) /
           8;
}

// The first byte in which a and b differ, of `bytes`; `bytes` when none do.
// Eight bytes are compared at a time.
std::size_t FirstDifference(const uint8_t* a, const uint8_t* b, std::size_t bytes) {
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        if (const uint64_t differing = Word(a + i) ^ Word(b + i); differing != 0) {
            return i + static_cast<std::size_t>(BytesBefore(differing));
        }
    }
    while (i < bytes && a[i] == b[i]) {
        ++i;
    }
    return i;
}

// One past the last byte in which a and b differ; 0 when none do.
std::size_t EndOfDifference(const uint8_t* a, const uint8_t* b, std::size_t bytes) {
    std::size_t end = bytes;
    for (; end >= 8; end -= 8) {
        if (const uint64_t differing = Word(a + end - 8) ^ Word(b + end - 8); differing != 0) {
            return end - static_cast<std::size_t>(BytesAfter(differing));
        }
    }
    while (end > 0 && a[end - 1] == b[end - 1]) {
        --end;
    }
    return end;
}

// The changed pixels of a tile or of a run of tiles: columns [left, right)
// and rows [top, bottom) of the frame; empty while nothing has changed.
struct Bounds {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    bool Empty() const { return right <= left; }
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

std::vector<BlockRect> ChangedBlocks(std::span<const PlaneBytes> planes, int width, int height,
                                     int tileWidth, int tileRows,
                                     std::span<const uint8_t> mayDiffer) {
    std::vector<BlockRect> blocks;
    if (width <= 0 || height <= 0) {
        return blocks;
    }
    const int tiles = (width + tileWidth - 1) / tileWidth;
    std::vector<Bounds> changes(static_cast<std::size_t>(tiles));
    // The rectangles that end on the row of tiles above, left to right: a run
    // below one of the same columns makes it taller instead of starting anew.
    std::vector<std::size_t> open;
    std::vector<std::size_t> nowOpen;
    for (int top = 0; top < height; top += tileRows) {
        const int rows = std::min(tileRows, height - top);
        std::fill(changes.begin(), changes.end(), Bounds{});
        const std::span<const uint8_t> rowMayDiffer =
            mayDiffer.empty() ? mayDiffer
                              : mayDiffer.subspan(static_cast<std::size_t>(top / tileRows) *
                                                      static_cast<std::size_t>(tiles),
                                                  static_cast<std::size_t>(tiles));
        FindChanges(planes, width, top, rows, tileWidth, rowMayDiffer, changes);
        nowOpen.clear();
        auto above = open.begin();
        for (std::size_t tile = 0; tile < changes.size();) {
            if (changes[tile].Empty()) {
                ++tile;
                continue;
            }
            Bounds bounds;
            for (; tile < changes.size() && !changes[tile].Empty(); ++tile) {
                bounds.Take(changes[tile]);
            }
            const BlockRect run{bounds.left, bounds.top, bounds.right - bounds.left,
                                bounds.bottom - bounds.top};
            Record(planes, run);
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
