#include "water/HeightField.h"

#include <algorithm>
#include <cmath>

HeightFieldPages HeightField(PictureWidth + 1, PictureHeight + 1);
uint8_t CurrentPage = 0;
uint8_t NextPage = 0;

void HeightFieldPages::Resize(int columns, int rows) {
    if (columns != columns_ || rows != rows_) {
        columns_ = std::max(columns, 1);
        rows_ = std::max(rows, 1);
        cells_.assign(2 * PageCells(), int16_t{0});
    }
    moved_.Fit(columns_, rows_);
}

void ClearHeightField() {
    std::fill_n(HeightField.Cells(CurrentPage), HeightField.PageCells(), int16_t{0});
    std::fill_n(HeightField.Cells(NextPage), HeightField.PageCells(), int16_t{0});
}

void StampDrop(int32_t x, int32_t y, int32_t radius, int16_t strength) {
    // Last column and row of the field: the outermost ring sits on them and on 0.
    const int64_t lastColumn = HeightField.Columns() - 1;
    const int64_t lastRow = HeightField.Rows() - 1;
    // Strict, so that the bounding square stays off the outermost ring; a drop
    // that does not fit is lost whole rather than clipped. Compared in 64 bits
    // only so that an absurd radius cannot overflow the bounds.
    const int64_t r = radius;
    if (!(r < x && x < lastColumn - r && r < y && y < lastRow - r)) {
        return;
    }
    if (radius < 0) {
        return;  // empty bounding square; this also keeps the loop bounds in range
    }

    HeightField.Moved().MarkCellsMoved(CurrentPage, x - radius, y - radius, x + radius, y + radius);
    const auto page = HeightField.Unmarked(CurrentPage);
    const int32_t radiusSquared = radius * radius;
    for (int32_t j = y - radius; j <= y + radius; ++j) {
        for (int32_t i = x - radius; i <= x + radius; ++i) {
            const int32_t d2 = (i - x) * (i - x) + (j - y) * (j - y);
            if (d2 > radiusSquared) {
                continue;
            }
            const auto depth = static_cast<int32_t>(radius - std::sqrt(static_cast<double>(d2)));
            // A 16 x 16-bit multiply keeping the low 16 bits; replaces, never adds.
            page[i][j] = Wrap16(Wrap16(depth) * strength);
        }
    }
}
