#include "water/RenderWaterTiles.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>

#include "core/DifferingBytes.h"
#include "core/PlaneChecks.h"
#include "water/HeightField.h"
#include "water/MovedTiles.h"
#include "water/RenderWater.h"
#include "water/RenderWaterTilesAvx2.h"

namespace {

// Beyond this share of tiles to sample, the whole frame is drawn at once by
// the fastest form instead.
constexpr int SampledShareLimitPercent = 25;

// What the target is known to show: tile by tile whether the picture itself,
// as long as neither image has been written since.
struct Shown {
    int planes = 0;
    std::array<uint64_t, ChannelCount> target{};
    std::array<uint64_t, ChannelCount> picture{};
    PixelRect area;
    std::vector<uint8_t> picturePart;
};

Shown shown;

// What the last drawing from each page found of its tiles, kept for the
// tiles whose cells no one has written since.
struct Found {
    PixelRect area;
    int columns = 0;
    int rows = 0;
    int below = -1;
    std::vector<uint8_t> unshifted;
};
Found found[2];

// Whether any cell a tile's pixels read (their own, and one to the right and
// one down) was written since the page was last drawn.
bool WrittenSinceDrawn(const MovedTiles& moved, int page, const PixelRect& tile) {
    for (int x = tile.left / MovedTiles::Side; x <= tile.right / MovedTiles::Side; ++x) {
        for (int y = tile.top / MovedTiles::Side; y <= tile.bottom / MovedTiles::Side; ++y) {
            if (moved.MovedSinceDrawn(page, x, y)) {
                return true;
            }
        }
    }
    return false;
}

// The largest of d + offset, as unsigned 16-bit numbers, over the slopes d
// across and down of the tile's pixels, each a 16-bit difference with
// wrap-around as the drawing takes it.
uint16_t SteepestOfTilePlain(const HeightFieldPages::Page<const int16_t>& page,
                             const PixelRect& tile, uint16_t offset) {
    uint16_t steepest = 0;
    for (int x = tile.left; x < tile.right; ++x) {
        const int16_t* here = page[x];
        const int16_t* right = page[x + 1];
        for (int y = tile.top; y < tile.bottom; ++y) {
            const auto across = static_cast<uint16_t>(right[y] - here[y] + offset);
            const auto down = static_cast<uint16_t>(here[y + 1] - here[y] + offset);
            steepest = std::max({steepest, across, down});
        }
    }
    return steepest;
}

// Whether every sample of the tile's pixels lies inside the picture, however
// the surface shifts them: then they need no clipping.
bool SamplesInside(const TDIB& picture, const Refraction& refraction, const PixelRect& tile) {
    const int reach = refraction.largestShift;
    return tile.left >= reach && tile.top >= reach && tile.right + reach <= picture.Width() &&
           tile.bottom + reach <= picture.Height();
}

// Whether every plane of the image has the first plane's row step, so that
// one offset finds a pixel in all of them.
template <typename Image>
bool RowsAlike(const Image& image) {
    const auto planes = PlanesOf(image);
    return std::all_of(planes.begin(), planes.end(),
                       [&](const TDIB& plane) { return plane.RowStep() == planes[0].RowStep(); });
}

// The colour picture as the sampling reads it: each pixel's three bytes side
// by side in 32 bits (red in the lowest byte), rows top first, so that a
// sample reads one line of memory where the planes take three. Made anew
// whenever the picture's content changes.
struct PackedPicture {
    std::array<uint64_t, ChannelCount> generations{};
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};
PackedPicture packed;

const PackedPicture& Packed(const ColourPlanes& picture) {
    const std::array<uint64_t, ChannelCount> generations = PlaneGenerations(picture);
    if (packed.generations == generations && packed.width == picture.Width() &&
        packed.height == picture.Height()) {
        return packed;
    }
    packed.generations = generations;
    packed.width = picture.Width();
    packed.height = picture.Height();
    packed.pixels.resize(static_cast<std::size_t>(packed.width) *
                         static_cast<std::size_t>(packed.height));
    uint32_t* out = packed.pixels.data();
    for (int y = 0; y < packed.height; ++y) {
        const uint8_t* red = picture[Channel::Red].ScanLine(y);
        const uint8_t* green = picture[Channel::Green].ScanLine(y);
        const uint8_t* blue = picture[Channel::Blue].ScanLine(y);
        for (int x = 0; x < packed.width; ++x) {
            *out++ = uint32_t{red[x]} | uint32_t{green[x]} << 8 | uint32_t{blue[x]} << 16;
        }
    }
    return packed;
}

// The samples' places of the pixels of a tile of shifted pixels whose samples
// all lie inside the picture: the rule, its clipping left out. Calls
// take(x, y, u, v) for each pixel (x, y), whose sample is (u, v).
template <typename Take>
void SampleInside(const Refraction& refraction, const PixelRect& tile, Take&& take) {
    const auto page = std::as_const(HeightField)[NextPage];
    for (int y = tile.top; y < tile.bottom; ++y) {
        for (int x = tile.left; x < tile.right; ++x) {
            const int16_t here = page[x][y];
            const int u = x + ShiftOfSlope(refraction, Wrap16(page[x + 1][y] - here));
            const int v = y + ShiftOfSlope(refraction, Wrap16(page[x][y + 1] - here));
            take(x, y, u, v);
        }
    }
}

void SampleInside(const TDIB& picture, TDIB& target, const Refraction& refraction,
                  const PixelRect& tile) {
    const uint8_t* in = picture.ScanLine(0);
    uint8_t* out = target.ScanLine(0);
    const std::ptrdiff_t inStep = picture.RowStep();
    const std::ptrdiff_t outStep = target.RowStep();
    SampleInside(refraction, tile,
                 [&](int x, int y, int u, int v) { out[outStep * y + x] = in[inStep * v + u]; });
}

// The planes of the target have alike rows.
void SampleInside(const ColourPlanes& picture, ColourPlanes& target, const Refraction& refraction,
                  const PixelRect& tile) {
    const PackedPicture& from = Packed(picture);
    // Held apart from the vector, which the byte stores below could alias.
    const uint32_t* samples = from.pixels.data();
    const auto rowPixels = static_cast<std::ptrdiff_t>(from.width);
    uint8_t* red = target[Channel::Red].ScanLine(0);
    uint8_t* green = target[Channel::Green].ScanLine(0);
    uint8_t* blue = target[Channel::Blue].ScanLine(0);
    const std::ptrdiff_t outStep = target[Channel::Red].RowStep();
    SampleInside(refraction, tile, [&](int x, int y, int u, int v) {
        const uint32_t sample = samples[rowPixels * v + u];
        const std::ptrdiff_t at = outStep * y + x;
        red[at] = static_cast<uint8_t>(sample);
        green[at] = static_cast<uint8_t>(sample >> 8);
        blue[at] = static_cast<uint8_t>(sample >> 16);
    });
}

// The picture's part a tile samples, of rows [top, bottom) and columns
// [left, right].
void PrefetchSamples(const TDIB& picture, int left, int right, int top, int bottom) {
    const uint8_t* row = picture.ScanLine(top);
    for (int y = top; y < bottom; ++y, row += picture.RowStep()) {
        __builtin_prefetch(row + left);
        __builtin_prefetch(row + right);
    }
}

void PrefetchSamples(const ColourPlanes& picture, int left, int right, int top, int bottom) {
    const PackedPicture& from = Packed(picture);
    for (int y = top; y < bottom; ++y) {
        const uint32_t* row =
            from.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(from.width);
        for (int x = left; x < right; x += 64 / sizeof(uint32_t)) {
            __builtin_prefetch(row + x);
        }
        __builtin_prefetch(row + right);
    }
}

// Asks for the memory a tile is drawn from and into while the tile before
// it is drawn: the tiles lie apart, where the processor's own prefetching
// cannot foresee them, and a saver's frames find them gone from the caches.
template <typename Image>
void Prefetch(const Image& picture, const Image& target, const PixelRect& tile, int reach) {
    const auto page = std::as_const(HeightField)[NextPage];
    for (int x = tile.left; x <= std::min(tile.right, HeightField.Columns() - 1); ++x) {
        __builtin_prefetch(page[x] + tile.top);
    }
    PrefetchSamples(picture, std::max(0, tile.left - reach),
                    std::min(picture.Width() - 1, tile.right - 1 + reach), tile.top, tile.bottom);
    const auto to = PlanesOf(target);
    const std::ptrdiff_t toStep = to[0].RowStep();
    for (const TDIB& plane : to) {
        const uint8_t* row = plane.ScanLine(tile.top) + tile.left;
        for (int y = tile.top; y < tile.bottom; ++y, row += toStep) {
            __builtin_prefetch(row, 1);
        }
    }
}

// Bytes of a tile's row; a whole tile's row copied inline.
void CopyTileRow(uint8_t* out, const uint8_t* in, std::size_t bytes) {
    if (bytes == WaterTileSide) {
        std::memcpy(out, in, WaterTileSide);
    } else {
        std::memcpy(out, in, bytes);
    }
}

// An unshifted tile: the picture's pixels, 0 beyond the picture.
void CopyPicture(const TDIB& picture, TDIB& target, const PixelRect& tile) {
    const int inside = std::clamp(picture.Width() - tile.left, 0, tile.right - tile.left);
    const auto width = static_cast<std::size_t>(tile.right - tile.left);
    const std::ptrdiff_t step = target.RowStep();
    uint8_t* out = target.ScanLine(tile.top) + tile.left;
    for (int y = tile.top; y < tile.bottom; ++y, out += step) {
        if (y >= picture.Height()) {
            std::memset(out, 0, width);
            continue;
        }
        CopyTileRow(out, picture.ScanLine(y) + tile.left, static_cast<std::size_t>(inside));
        std::memset(out + inside, 0, width - static_cast<std::size_t>(inside));
    }
}

// A tile's pixels in every plane as they were before it was drawn anew.
struct TileBefore {
    std::array<uint8_t, std::size_t{ChannelCount} * WaterTileSide * WaterTileSide> bytes{};
};

template <typename Image>
void Keep(const Image& target, const PixelRect& tile, TileBefore& before) {
    const auto width = static_cast<std::size_t>(tile.right - tile.left);
    uint8_t* out = before.bytes.data();
    for (const TDIB& plane : PlanesOf(target)) {
        const std::ptrdiff_t step = plane.RowStep();
        const uint8_t* row = plane.ScanLine(tile.top) + tile.left;
        for (int y = tile.top; y < tile.bottom; ++y, out += width, row += step) {
            CopyTileRow(out, row, width);
        }
    }
}

// The smallest rectangle of the tile that holds every pixel changed since it
// was kept; empty when none did.
template <typename Image>
PixelRect ChangedSince(const Image& target, const PixelRect& tile, const TileBefore& before) {
    const auto width = static_cast<std::size_t>(tile.right - tile.left);
    PixelRect changed{tile.right, tile.bottom, tile.left, tile.top};
    const uint8_t* was = before.bytes.data();
    for (const TDIB& plane : PlanesOf(target)) {
        const std::ptrdiff_t step = plane.RowStep();
        const uint8_t* now = plane.ScanLine(tile.top) + tile.left;
        for (int y = tile.top; y < tile.bottom; ++y, was += width, now += step) {
            const std::size_t first = FirstDifference(now, was, width);
            if (first == width) {
                continue;
            }
            changed.left = std::min(changed.left, tile.left + static_cast<int>(first));
            changed.right = std::max(
                changed.right, tile.left + static_cast<int>(EndOfDifference(now, was, width)));
            changed.top = std::min(changed.top, y);
            changed.bottom = std::max(changed.bottom, y + 1);
        }
    }
    return changed.right > changed.left ? changed : PixelRect{};
}

template <typename Image>
void Draw(const Image& picture, Image& target, const Refraction& refraction, FrameChanges& drawn) {
    const auto planeCount = static_cast<int>(PlanesOf(target).size());
    const PixelRect area = DrawnArea(target.Width(), target.Height());
    drawn.planes = planeCount;
    drawn.before = PlaneGenerations(target);
    drawn.width = target.Width();
    drawn.height = target.Height();
    drawn.tileSide = WaterTileSide;
    drawn.across = (target.Width() + WaterTileSide - 1) / WaterTileSide;
    drawn.down = (target.Height() + WaterTileSide - 1) / WaterTileSide;
    drawn.written.assign(static_cast<std::size_t>(drawn.across) * drawn.down, 0);
    drawn.changed.assign(drawn.written.size(), PixelRect{});
    drawn.changesKnown = false;

    const bool known = shown.planes == planeCount && shown.area == area &&
                       shown.target == drawn.before && shown.picture == PlaneGenerations(picture);
    const int across = (area.right + WaterTileSide - 1) / WaterTileSide;
    const int down = (area.bottom + WaterTileSide - 1) / WaterTileSide;
    const std::size_t tiles = static_cast<std::size_t>(across) * down;
    if (!known) {
        shown.picturePart.assign(tiles, 0);
    }

    const CodeForm form = BestCodeForm();
    const int below = UnshiftedBelow(refraction);
    // Tile t, row of tiles by row, cropped to the area drawn.
    const auto tileAt = [&](std::size_t t) {
        const int tx = static_cast<int>(t % static_cast<std::size_t>(across));
        const int ty = static_cast<int>(t / static_cast<std::size_t>(across));
        return PixelRect{tx * WaterTileSide, ty * WaterTileSide,
                         std::min(area.right, (tx + 1) * WaterTileSide),
                         std::min(area.bottom, (ty + 1) * WaterTileSide)};
    };
    std::vector<std::size_t> sampled;
    Found& page = found[NextPage];
    const bool kept = page.area == area && page.columns == HeightField.Columns() &&
                      page.rows == HeightField.Rows() && page.below == below &&
                      page.unshifted.size() == tiles;
    if (!kept) {
        page = {area, HeightField.Columns(), HeightField.Rows(), below,
                std::vector<uint8_t>(tiles, 0)};
    }
    std::vector<uint8_t>& unshifted = page.unshifted;
    const MovedTiles& moved = std::as_const(HeightField).Moved();
    // The field's last column and row have no neighbours: tiles on them are
    // drawn by the rule.
    const auto inField = [&](const PixelRect& tile) {
        return tile.right < HeightField.Columns() && tile.bottom < HeightField.Rows();
    };
    for (std::size_t t = 0; t < tiles; ++t) {
        const PixelRect tile = tileAt(t);
        if (!kept || WrittenSinceDrawn(moved, NextPage, tile)) {
            unshifted[t] = static_cast<uint8_t>(inField(tile) && TileUnshifted(tile, below, form));
        }
        if (unshifted[t] == 0) {
            sampled.push_back(t);
        }
    }
    const auto written = [&](std::size_t t, const PixelRect& changed) {
        const std::size_t tx = t % static_cast<std::size_t>(across);
        const std::size_t ty = t / static_cast<std::size_t>(across);
        drawn.written[ty * static_cast<std::size_t>(drawn.across) + tx] = 1;
        drawn.changed[ty * static_cast<std::size_t>(drawn.across) + tx] = changed;
    };

    if (sampled.size() * 100 > tiles * SampledShareLimitPercent) {
        RenderWater(picture, target, refraction, BestCodeForm());
        for (std::size_t t = 0; t < tiles; ++t) {
            shown.picturePart[t] = unshifted[t];
            written(t, tileAt(t));
        }
    } else {
        const auto targetPlanes = PlanesOf(target);
        const auto picturePlanes = PlanesOf(picture);
        // Colour samples come from the packed picture; one offset finds the
        // target's pixel in all its planes.
        const bool rowsAlike = RowsAlike(target);
        // What each tile drawn changed, found while its rows are at hand.
        drawn.changesKnown = true;
        TileBefore before;
        for (std::size_t t = 0; t < tiles; ++t) {
            if (unshifted[t] == 0 || shown.picturePart[t] != 0) {
                continue;
            }
            const PixelRect tile = tileAt(t);
            Keep(std::as_const(target), tile, before);
            for (int c = 0; c < planeCount; ++c) {
                CopyPicture(picturePlanes[static_cast<std::size_t>(c)],
                            targetPlanes[static_cast<std::size_t>(c)], tile);
            }
            shown.picturePart[t] = 1;
            written(t, ChangedSince(std::as_const(target), tile, before));
        }
        for (std::size_t i = 0; i < sampled.size(); ++i) {
            const std::size_t t = sampled[i];
            const PixelRect tile = tileAt(t);
            if (i + 1 < sampled.size()) {
                Prefetch(picture, target, tileAt(sampled[i + 1]), refraction.largestShift);
            }
            Keep(std::as_const(target), tile, before);
            // Tiles on the field's last column and row, and samples near the
            // picture's edges, take the rule.
            if (rowsAlike && inField(tile) &&
                SamplesInside(PlanesOf(picture)[0], refraction, tile)) {
                SampleInside(picture, target, refraction, tile);
            } else {
                RenderWaterRect(picture, target, refraction, tile);
            }
            shown.picturePart[t] = 0;
            written(t, ChangedSince(std::as_const(target), tile, before));
        }
    }
    HeightField.Moved().NoteDrawn(NextPage);
    shown.planes = planeCount;
    shown.area = area;
    shown.target = PlaneGenerations(target);
    shown.picture = PlaneGenerations(picture);
    drawn.after = shown.target;
}

}  // namespace

bool TileUnshifted(const PixelRect& tile, int below, [[maybe_unused]] CodeForm form) {
    if (below <= 0) {
        return false;
    }
    // |d| < below exactly when d + below - 1, as an unsigned 16-bit number,
    // is at most 2 (below - 1).
    const auto offset = static_cast<uint16_t>(below - 1);
    const auto most = static_cast<uint16_t>(2 * (below - 1));
#if defined(__x86_64__)
    const int height = tile.bottom - tile.top;
    if (form == CodeForm::Avx2 && height <= WaterTileSide && tile.bottom >= WaterTileSide) {
        return SteepestOfTileAvx2(std::as_const(HeightField).Cells(NextPage), HeightField.Rows(),
                                  tile.left, tile.right, tile.top, height, offset) <= most;
    }
#endif
    return SteepestOfTilePlain(std::as_const(HeightField)[NextPage], tile, offset) <= most;
}

int UnshiftedBelow(const Refraction& refraction) {
    const std::span<const int16_t> shift(refraction.shift);
    if (shift[SlopeOffset] != 0) {
        return 0;
    }
    int below = 1;
    while (below <= SlopeOffset && SlopeOffset + below < SlopeCount &&
           shift[SlopeOffset + below] == 0 && shift[SlopeOffset - below] == 0) {
        ++below;
    }
    return below;
}

void RenderWaterInTiles(const TDIB& picture, TDIB& target, FrameChanges& drawn) {
    RenderWaterInTiles(picture, target, WaterRefraction, drawn);
}

void RenderWaterInTiles(const ColourPlanes& picture, ColourPlanes& target, FrameChanges& drawn) {
    RenderWaterInTiles(picture, target, WaterRefraction, drawn);
}

void RenderWaterInTiles(const TDIB& picture, TDIB& target, const Refraction& refraction,
                        FrameChanges& drawn) {
    Draw(picture, target, refraction, drawn);
}

void RenderWaterInTiles(const ColourPlanes& picture, ColourPlanes& target,
                        const Refraction& refraction, FrameChanges& drawn) {
    RequireLikePlanes(picture, "picture");
    RequireLikePlanes(target, "working image");
    Draw(picture, target, refraction, drawn);
}
