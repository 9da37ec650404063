#include "water/RenderWater.h"

#include <algorithm>
#include <cstdint>

#include "app/LookupTables.h"
#include "water/HeightField.h"

namespace {

constexpr int32_t LowestSlope = -SlopeOffset;                   // -256
constexpr int32_t HighestSlope = SlopeCount - SlopeOffset - 1;  // 255

// Shift magnitude for a slope. The table has no entries beyond -256..255, yet
// single steep drops and meeting ripples do produce such slopes; they take the
// entry of the nearer end of the table (16 at both ends), the largest shift.
int RefractionShift(int16_t slope) {
    const int32_t inTable = std::clamp<int32_t>(slope, LowestSlope, HighestSlope);
    return RefractionTable[inTable + SlopeOffset];
}

// The entries carry no sign: a rising surface moves the sample forward along the
// axis, a falling one back.
int Refract(int position, int16_t slope) {
    const int shift = RefractionShift(slope);
    return slope >= 0 ? position + shift : position - shift;
}

}  // namespace

void RenderWater(const TDIB& picture, TDIB& target) {
    const auto& surface = HeightField[NextPage];
    for (int y = 0; y < FieldRows; ++y) {
        for (int x = 0; x < FieldColumns; ++x) {
            const int16_t here = surface[x][y];
            // Beyond the last column and row the surface counts as still (0),
            // as the outermost ring is.
            const int16_t right = x + 1 < FieldColumns ? surface[x + 1][y] : int16_t{0};
            const int16_t below = y + 1 < FieldRows ? surface[x][y + 1] : int16_t{0};
            const int u = Refract(x, Wrap16(right - here));
            const int v = Refract(y, Wrap16(below - here));
            target.SetPixel(x, y, picture.Pixel(u, v));
        }
    }
}
