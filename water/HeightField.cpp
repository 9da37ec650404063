#include "water/HeightField.h"

#include <algorithm>
#include <cmath>

#include "app/BuildVariant.h"

int16_t HeightField[2][FieldColumns][FieldRows];
uint8_t CurrentPage = 0;
uint8_t NextPage = 0;

namespace {

// Last column and row of the field: the outermost ring sits on them and on 0.
constexpr int32_t LastColumn = FieldColumns - 1;  // 276
constexpr int32_t LastRow = FieldRows - 1;        // 185

// D - (D >> 4) on the 16-bit value; the shift is arithmetic, so it rounds toward
// minus infinity (-1 becomes 0, while 1 stays 1). The result always fits in 16 bits.
constexpr int16_t Damp(int16_t d) {
    return static_cast<int16_t>(d - (d >> 4));
}

// twiceMean is 2 * mean(neighbours) in 32 bits; only its low 16 bits take part,
// and the subtraction of the older height wraps.
constexpr int16_t NextHeight(int32_t twiceMean, int16_t previous) {
    return Damp(Wrap16(Wrap16(twiceMean) - previous));
}

}  // namespace

void ClearHeightField() {
    std::fill_n(&HeightField[CurrentPage][0][0], PageCells, int16_t{0});
    std::fill_n(&HeightField[NextPage][0][0], PageCells, int16_t{0});
}

void StampDrop(int32_t x, int32_t y, int32_t radius, int16_t strength) {
    // Strict, so that the bounding square stays off the outermost ring; a drop
    // that does not fit is lost whole rather than clipped. Compared in 64 bits
    // only so that an absurd radius cannot overflow the bounds.
    const int64_t r = radius;
    if (!(r < x && x < LastColumn - r && r < y && y < LastRow - r)) {
        return;
    }
    if (radius < 0) {
        return;  // empty bounding square; this also keeps the loop bounds in range
    }

    auto& page = HeightField[CurrentPage];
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

// One step of the wave equation h_tt = c^2 * Laplacian(h), central differences
// in time and space:
//   next = 2 h - previous + c^2 * (sum of neighbours - n h)   (n neighbours).
// Choosing c^2 = 2 / n cancels the cell's own height, leaving
//   next = 2 * mean(neighbours) - previous,
// which needs only adds, one division and the older page - and since each cell
// reads only its own cell of the older page, the new surface can overwrite it.
// Undamped the water would ring for ever, so every step also takes away about
// a sixteenth (Damp). The two neighbourhoods give 12 / 6 and 4 / 2 for the mean
// doubled.

void PropagateRipplesTwelve() {
    const auto& now = HeightField[CurrentPage];
    auto& next = HeightField[NextPage];
    for (int y = 2; y <= LastRow - 2; ++y) {
        for (int x = 2; x <= LastColumn - 2; ++x) {
            const int32_t sum = now[x - 1][y] + now[x - 2][y] + now[x + 1][y] + now[x + 2][y] +
                                now[x][y - 1] + now[x][y - 2] + now[x][y + 1] + now[x][y + 2] +
                                now[x - 1][y - 1] + now[x + 1][y - 1] + now[x - 1][y + 1] +
                                now[x + 1][y + 1];
            next[x][y] = NextHeight(sum / 6, next[x][y]);  // '/' truncates toward zero
        }
    }
}

void PropagateRipplesFour() {
    const auto& now = HeightField[CurrentPage];
    auto& next = HeightField[NextPage];
    for (int y = 1; y <= LastRow - 1; ++y) {
        for (int x = 1; x <= LastColumn - 1; ++x) {
            const int32_t sum = now[x - 1][y] + now[x + 1][y] + now[x][y - 1] + now[x][y + 1];
            next[x][y] = NextHeight(sum / 2, next[x][y]);  // '/' truncates toward zero
        }
    }
}

void PropagateRipples() {
    if constexpr (BuildVariant::TwelveNeighbourRipples) {
        PropagateRipplesTwelve();
    } else {
        PropagateRipplesFour();
    }
}
