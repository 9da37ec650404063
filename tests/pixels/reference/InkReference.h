/*
 * Darkens an image in place around its dark pixels. InkPass visits the rows top to bottom and each
 * row left to right; a pixel below DarkThreshold darkens itself, its two neighbours in the row
 * and, through DarkenNeighbourRow, the three pixels above and the three below. Later pixels see
 * earlier changes, so the visiting order is part of the result.
 */
#pragma once
// One ink pass in its plain form: every pixel visited in turn, in place.

#include <cstdint>

#include "effects/DarkenPixel.h"
#include "effects/Ink.h"
#include "platform/TDIB.h"

namespace Reference {

inline void DarkenNeighbourRow(uint8_t* row, int j, int lastColumn) {
    row[j] = DarkenPixel(row[j], InkEdgeDarkening);
    if (j > 0) row[j - 1] = DarkenPixel(row[j - 1], InkDiagonalDarkening);
    if (j < lastColumn) row[j + 1] = DarkenPixel(row[j + 1], InkDiagonalDarkening);
}

inline bool InkPass(TDIB& image) {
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
            const uint8_t v = row[j];  // with every change made so far in this pass
            if (v >= DarkThreshold) continue;
            // A pixel at 0 still darkens its neighbours but leaves `done` alone, so true means
            // every dark pixel was 0 when visited.
            if (v != 0) done = false;
            if (above != nullptr) DarkenNeighbourRow(above, j, lastColumn);
            if (below != nullptr) DarkenNeighbourRow(below, j, lastColumn);
            row[j] = DarkenPixel(row[j], InkSelfDarkening);
            if (j > 0) row[j - 1] = DarkenPixel(row[j - 1], InkEdgeDarkening);
            if (j < lastColumn) row[j + 1] = DarkenPixel(row[j + 1], InkEdgeDarkening);
        }
    }
    return done;
}

}  // namespace Reference
