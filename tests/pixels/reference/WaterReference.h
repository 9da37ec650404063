/*
 * Moves a field of water heights one step on and draws a picture refracted by its slopes. Both
 * PropagateRipples functions read the CurrentPage heights and overwrite the inner cells of
 * NextPage, whose old content is the previous height the step subtracts. RenderWater reads
 * NextPage, so it shows a step only when called after it.
 */
#pragma once
// The wave step and the water's drawing in their plain form: cell by cell,
// rows outer and columns inner, through the clipping pixel operations.

#include <algorithm>
#include <cstdint>

#include "app/LookupTables.h"
#include "platform/TDIB.h"
#include "water/HeightField.h"

namespace Reference {

// The shift rounds down: 100 becomes 94 and -1 becomes 0, while 1 to 15 stay as they are.
constexpr int16_t Damp(int16_t d) {
    return static_cast<int16_t>(d - (d >> 4));
}

constexpr int16_t NextHeight(int32_t twiceMean, int16_t previous) {
    return Damp(Wrap16(Wrap16(twiceMean) - previous));
}

inline void PropagateRipplesTwelve() {
    const auto& now = HeightField[CurrentPage];
    auto& next = HeightField[NextPage];
    // Neighbours lie up to two cells away, so the two outermost rings are left unwritten.
    for (int y = 2; y <= FieldRows - 3; ++y) {
        for (int x = 2; x <= FieldColumns - 3; ++x) {
            const int32_t sum = now[x - 1][y] + now[x - 2][y] + now[x + 1][y] + now[x + 2][y] +
                                now[x][y - 1] + now[x][y - 2] + now[x][y + 1] + now[x][y + 2] +
                                now[x - 1][y - 1] + now[x + 1][y - 1] + now[x - 1][y + 1] +
                                now[x + 1][y + 1];
            // Twelve heights divided by 6 make twice their mean, truncated toward zero.
            next[x][y] = NextHeight(sum / 6, next[x][y]);
        }
    }
}

inline void PropagateRipplesFour() {
    const auto& now = HeightField[CurrentPage];
    auto& next = HeightField[NextPage];
    for (int y = 1; y <= FieldRows - 2; ++y) {
        for (int x = 1; x <= FieldColumns - 2; ++x) {
            const int32_t sum = now[x - 1][y] + now[x + 1][y] + now[x][y - 1] + now[x][y + 1];
            next[x][y] = NextHeight(sum / 2, next[x][y]);
        }
    }
}

// Slopes beyond the table take the entry of its nearer end.
inline int RefractionShift(int16_t slope) {
    const int32_t inTable = std::clamp<int32_t>(slope, -SlopeOffset, SlopeCount - SlopeOffset - 1);
    return RefractionTable[inTable + SlopeOffset];
}

inline int Refract(int position, int16_t slope) {
    const int shift = RefractionShift(slope);
    return slope >= 0 ? position + shift : position - shift;
}

inline void RenderWater(const TDIB& picture, TDIB& target) {
    const auto& surface = HeightField[NextPage];
    for (int y = 0; y < FieldRows; ++y) {
        for (int x = 0; x < FieldColumns; ++x) {
            const int16_t here = surface[x][y];
            // Beyond the last column and row the water counts as height 0.
            const int16_t right = x + 1 < FieldColumns ? surface[x + 1][y] : int16_t{0};
            const int16_t below = y + 1 < FieldRows ? surface[x][y + 1] : int16_t{0};
            const int u = Refract(x, Wrap16(right - here));
            const int v = Refract(y, Wrap16(below - here));
            target.SetPixel(x, y, picture.Pixel(u, v));
        }
    }
}

}  // namespace Reference
