#include "effects/Ink.h"

#include <algorithm>
#include <cstdint>

#include "core/PictureSize.h"
#include "core/RandomBelow.h"
#include "effects/DarkenPixel.h"
#include "effects/InkAvx2.h"
#include "effects/InkWasm.h"

namespace {

// A dimension less one as the bound of RandomBelow; never below 0.
uint32_t SpotBound(int pictureSide) {
    return pictureSide > 1 ? static_cast<uint32_t>(pictureSide - 1) : 0U;
}

// Draws the spots' positions and hands each to blacken(x, y).
template <typename Blacken>
void DrawSpots(int pictureWidth, int pictureHeight, Blacken blacken) {
    const uint32_t rowBound = SpotBound(pictureHeight);
    const uint32_t columnBound = SpotBound(pictureWidth);
    const int spots = InkSpotsFor(pictureWidth, pictureHeight);
    for (int spot = 0; spot < spots; ++spot) {
        const auto y = static_cast<int>(RandomBelow(rowBound));  // drawn first
        const auto x = static_cast<int>(RandomBelow(columnBound));
        blacken(x, y);
    }
}

}  // namespace

int InkSpotsFor(int pictureWidth, int pictureHeight) {
    constexpr int64_t windowArea = int64_t{PictureWidth} * PictureHeight;
    const int64_t area = int64_t{std::max(pictureWidth, 0)} * std::max(pictureHeight, 0);
    const int64_t inProportion = (area * InkSpots * 2 + windowArea) / (windowArea * 2);
    return static_cast<int>(std::max<int64_t>(InkSpots, inProportion));
}

void DropInkSpots(TDIB& image, int pictureWidth, int pictureHeight) {
    DrawSpots(pictureWidth, pictureHeight, [&](int x, int y) { image.SetPixel(x, y, 0); });
}

void DropInkSpots(ColourPlanes& image, int pictureWidth, int pictureHeight) {
    DrawSpots(pictureWidth, pictureHeight, [&](int x, int y) {
        for (TDIB& plane : image.planes) {
            plane.SetPixel(x, y, 0);
        }
    });
}

namespace {

// The row below and the row above a dark pixel: the pixel under or over it
// and the two diagonal ones.
void DarkenNeighbourRow(uint8_t* row, int j, int lastColumn) {
    row[j] = DarkenPixel(row[j], InkEdgeDarkening);
    if (j > 0) {
        row[j - 1] = DarkenPixel(row[j - 1], InkDiagonalDarkening);
    }
    if (j < lastColumn) {
        row[j + 1] = DarkenPixel(row[j + 1], InkDiagonalDarkening);
    }
}

// Every pixel visited in turn, in place: a pixel reads the changes that its
// earlier neighbours made in this same pass.
bool InkPassPlain(TDIB& image) {
    bool done = true;
    const int width = image.Width();
    const int height = image.Height();
    const int lastColumn = width - 1;
    const int lastRow = height - 1;
    for (int i = 0; i < height; ++i) {
        uint8_t* row = image.ScanLine(i);
        uint8_t* above = i > 0 ? image.ScanLine(i - 1) : nullptr;
        uint8_t* below = i < lastRow ? image.ScanLine(i + 1) : nullptr;
        for (int j = 0; j < width; ++j) {
            const uint8_t v = row[j];
            if (v >= DarkThreshold) {
                continue;
            }
            if (v != 0) {
                done = false;
            }
            if (above != nullptr) {
                DarkenNeighbourRow(above, j, lastColumn);
            }
            if (below != nullptr) {
                DarkenNeighbourRow(below, j, lastColumn);
            }
            row[j] = DarkenPixel(row[j], InkSelfDarkening);
            if (j > 0) {
                row[j - 1] = DarkenPixel(row[j - 1], InkEdgeDarkening);
            }
            if (j < lastColumn) {
                row[j + 1] = DarkenPixel(row[j + 1], InkEdgeDarkening);
            }
        }
    }
    return done;
}

}  // namespace

bool InkPass(TDIB& image) {
    return InkPass(image, BestCodeForm());
}

bool InkPass(TDIB& image, CodeForm form) {
#if defined(__x86_64__)
    if (form == CodeForm::Avx2) {
        return InkPassAvx2(image);
    }
#endif
#if defined(__wasm_simd128__)
    if (form == CodeForm::WasmSimd) {
        return InkPassWasm(image);
    }
#endif
    return InkPassPlain(image);
}

// A colour ink run ends after the first pass that meets, in no plane, a pixel
// that is dark but not yet black. Every plane takes every pass, so a plane
// that would have ended earlier on its own goes on with the others: channel c
// after k passes is the grey pass applied k times to plane c after the spots.
bool InkPass(ColourPlanes& image) {
    return InkPass(image, BestCodeForm());
}

bool InkPass(ColourPlanes& image, CodeForm form) {
    bool done = true;
    for (TDIB& plane : image.planes) {
        done = InkPass(plane, form) && done;  // the pass first: no plane is skipped
    }
    return done;
}
