#include "water/Refraction.h"

#include <algorithm>
#include <cstdlib>

#include "core/PictureSize.h"

Refraction WaterRefraction;

Refraction PrepareRefraction(const uint8_t (&table)[SlopeCount]) {
    const auto entry = [&](int slope) { return int{table[slope + SlopeOffset]}; };
    constexpr int HighestSlope = SlopeCount - SlopeOffset - 1;  // 255

    Refraction r;
    for (int slope = -SlopeOffset; slope <= HighestSlope; ++slope) {
        r.shift[slope + SlopeOffset] =
            static_cast<int16_t>(slope < 0 ? -entry(slope) : entry(slope));
    }
    r.largestShift = *std::max_element(table, table + SlopeCount);
    while (r.sixteenthsBelow <= HighestSlope &&
           entry(r.sixteenthsBelow) == r.sixteenthsBelow >> 4 &&
           entry(-r.sixteenthsBelow) == r.sixteenthsBelow >> 4) {
        ++r.sixteenthsBelow;
    }

    for (int m = 0; m < QuarterEntries; ++m) {
        r.quarterShift[m] = table[SlopeOffset + 4 * m];
    }
    // A sample's offset from its row's start in the bordered picture, x plus
    // both shifts, must fit in 16 bits across the window's field; wider
    // fields pack the two shifts instead, which needs them below 128, as
    // they then are.
    constexpr int windowColumns = PictureWidth + 1;
    const int stride = windowColumns + 2 * r.largestShift;
    r.byQuarters = r.quarterShift[0] == 0 &&
                   r.largestShift * stride + r.largestShift + windowColumns <= INT16_MAX;
    for (int slope = -SlopeOffset; r.byQuarters && slope <= HighestSlope; ++slope) {
        r.byQuarters =
            entry(slope) == r.quarterShift[std::min(std::abs(slope) >> 2, QuarterEntries - 1)];
    }
    return r;
}
