#include "saver/ChangedBlocks.h"

#include <algorithm>
#include <cstring>

#include "core/DifferingBytes.h"
#include "saver/ChangedRowAvx2.h"

namespace {

const uint8_t* Row(const uint8_t* first, std::ptrdiff_t stride, int y) {
    return first + stride * y;
}

uint8_t* Row(uint8_t* first, std::ptrdiff_t stride, int y) {
    return first + stride * y;
}

// Takes into `bounds` the bytes [x, x + bytes) of row y in which the plane
// differs from its record.
void TakeRow(const PlaneBytes& plane, int x, std::size_t bytes, int y, PixelRect& bounds) {
    const uint8_t* now = Row(plane.current, plane.currentStride, y) + x;
    const uint8_t* before = Row(plane.shown, plane.shownStride, y) + x;
    const std::size_t first = FirstDifference(now, before, bytes);
    if (first < bytes) {
        bounds =
            Spanning(bounds, {x + static_cast<int>(first), y,
                              x + static_cast<int>(EndOfDifference(now, before, bytes)), y + 1});
    }
}

// Takes row y's differing bytes into the bounds of the tiles they lie in, in
// one pass of words over the row: tiles whole words wide, no word spans two.
// Ink's edges change a few bytes of most rows, far apart; the tiles are not
// visited one by one. The record takes each differing word while it is at
// hand, and so holds the whole row afterwards.
void TakeWords(const PlaneBytes& plane, int width, int tileWidth, int y,
               std::vector<PixelRect>& changes, CodeForm form) {
    const uint8_t* now = Row(plane.current, plane.currentStride, y);
    uint8_t* before = Row(plane.shown, plane.shownStride, y);
    const auto take = [&](int first, int end) {
        PixelRect& bounds = changes[static_cast<std::size_t>(first / tileWidth)];
        bounds = Spanning(bounds, {first, y, end, y + 1});
    };
    constexpr int Word = DifferingBytes::WordBytes;
    const auto takeWord = [&](int x) {
        const uint64_t word = DifferingBytes::Word(now + x);
        const uint64_t differing = word ^ DifferingBytes::Word(before + x);
        if (differing != 0) {
            take(x + DifferingBytes::Before(differing),
                 x + Word - DifferingBytes::After(differing));
            std::memcpy(before + x, &word, sizeof word);
        }
    };
    // Alike stretches are passed over four words at a time (a comparison of
    // fixed size, done inline).
    constexpr int Stretch = 4 * Word;
    int x = 0;
#if defined(__x86_64__)
    if (form == CodeForm::Avx2 && tileWidth % 16 == 0) {
        x = TakeChangedRowAvx2(now, before, 0, width, tileWidth, y, changes.data());
    }
#endif
    for (; x + Stretch <= width; x += Stretch) {
        if (std::memcmp(now + x, before + x, Stretch) != 0) {
            for (int w = x; w < x + Stretch; w += Word) {
                takeWord(w);
            }
        }
    }
    for (; x + Word <= width; x += Word) {
        takeWord(x);
    }
    for (; x < width; ++x) {
        if (now[x] != before[x]) {
            take(x, x + 1);
            before[x] = now[x];
        }
    }
}

// The changed pixels of each tile of one row of tiles, in any plane.
// Returns whether the record already took them.
bool FindChanges(std::span<const PlaneBytes> planes, int width, int top, int rows, int tileWidth,
                 std::span<const uint8_t> mayDiffer, std::vector<PixelRect>& changes,
                 CodeForm form) {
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
        return false;
    }
    const auto rowBytes = static_cast<std::size_t>(width);
    const bool byWords = tileWidth % DifferingBytes::WordBytes == 0;
    for (const PlaneBytes& plane : planes) {
        for (int y = top; y < top + rows; ++y) {
            if (byWords) {
                TakeWords(plane, width, tileWidth, y, changes, form);
                continue;
            }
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
    return byWords;
}

// Copies the rectangle of every plane into the record.
void Record(std::span<const PlaneBytes> planes, const PixelRect& rect) {
    for (const PlaneBytes& plane : planes) {
        for (int y = rect.top; y < rect.bottom; ++y) {
            std::memcpy(Row(plane.shown, plane.shownStride, y) + rect.left,
                        Row(plane.current, plane.currentStride, y) + rect.left,
                        static_cast<std::size_t>(rect.Width()));
        }
    }
}

}  // namespace

std::vector<PixelRect> JoinedChanges(std::span<const PixelRect> tileChanges, int across,
                                     int tileRows) {
    std::vector<PixelRect> blocks;
    if (across <= 0) {
        return blocks;
    }
    const auto tiles = static_cast<std::size_t>(across);
    // The rectangles that end on the row of tiles above, left to right: a run
    // below one of the same columns makes it taller instead of starting anew.
    std::vector<std::size_t> open;
    std::vector<std::size_t> nowOpen;
    for (std::size_t first = 0; first + tiles <= tileChanges.size(); first += tiles) {
        const std::span<const PixelRect> changes = tileChanges.subspan(first, tiles);
        const int top = static_cast<int>(first / tiles) * tileRows;
        nowOpen.clear();
        auto above = open.begin();
        for (std::size_t tile = 0; tile < tiles;) {
            if (changes[tile].Empty()) {
                ++tile;
                continue;
            }
            PixelRect run;
            for (; tile < tiles && !changes[tile].Empty(); ++tile) {
                run = Spanning(run, changes[tile]);
            }
            while (above != open.end() && blocks[*above].left < run.left) {
                ++above;
            }
            // Joined only when the two make one rectangle with nothing alike
            // between them.
            if (above != open.end() && blocks[*above].left == run.left &&
                blocks[*above].right == run.right && blocks[*above].bottom == run.top &&
                run.top == top) {
                blocks[*above].bottom = run.bottom;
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

std::vector<PixelRect> ChangedBlocks(std::span<const PlaneBytes> planes, int width, int height,
                                     int tileWidth, int tileRows,
                                     std::span<const uint8_t> mayDiffer) {
    return ChangedBlocks(planes, width, height, tileWidth, tileRows, mayDiffer, BestCodeForm());
}

std::vector<PixelRect> ChangedBlocks(std::span<const PlaneBytes> planes, int width, int height,
                                     int tileWidth, int tileRows,
                                     std::span<const uint8_t> mayDiffer, CodeForm form) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    const int across = (width + tileWidth - 1) / tileWidth;
    std::vector<PixelRect> tileChanges;
    std::vector<PixelRect> changes(static_cast<std::size_t>(across));
    for (int top = 0; top < height; top += tileRows) {
        const int rows = std::min(tileRows, height - top);
        std::fill(changes.begin(), changes.end(), PixelRect{});
        const std::span<const uint8_t> rowMayDiffer =
            mayDiffer.empty() ? mayDiffer
                              : mayDiffer.subspan(static_cast<std::size_t>(top / tileRows) *
                                                      static_cast<std::size_t>(across),
                                                  static_cast<std::size_t>(across));
        const bool recorded =
            FindChanges(planes, width, top, rows, tileWidth, rowMayDiffer, changes, form);
        for (const PixelRect& change : changes) {
            if (!recorded && !change.Empty()) {
                Record(planes, change);
            }
            tileChanges.push_back(change);
        }
    }
    return JoinedChanges(tileChanges, across, tileRows);
}

bool MostlyChanged(std::span<const PlaneBytes> planes, int width, int height, int tileWidth,
                   int tileRows) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    const int across = (width + tileWidth - 1) / tileWidth;
    const int down = (height + tileRows - 1) / tileRows;
    const long long cells = static_cast<long long>(across) * down;
    long long changed = 0;
    long long left = cells;
    for (int top = 0; top < height; top += tileRows) {
        const int y = SampledRow(top, height, tileRows);
        for (int x = 0; x < width; x += tileWidth) {
            const auto bytes = static_cast<std::size_t>(std::min(tileWidth, width - x));
            const bool differs =
                std::any_of(planes.begin(), planes.end(), [&](const PlaneBytes& p) {
                    return std::memcmp(Row(p.current, p.currentStride, y) + x,
                                       Row(p.shown, p.shownStride, y) + x, bytes) != 0;
                });
            changed += differs ? 1 : 0;
            --left;
            // Decided as soon as the tiles left cannot change the answer.
            if (changed * 2 > cells) {
                return true;
            }
            if ((changed + left) * 2 <= cells) {
                return false;
            }
        }
    }
    return false;
}

std::vector<PixelRect> RecordTiles(std::span<const PlaneBytes> planes, int width, int height,
                                   int tileWidth, int tileRows, std::span<const uint8_t> tiles) {
    std::vector<PixelRect> recorded;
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
        const PixelRect tile{x, y, std::min(x + tileWidth, width), std::min(y + tileRows, height)};
        Record(planes, tile);
        recorded.push_back(tile);
    }
    return recorded;
}
