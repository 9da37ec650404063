#pragma once
// What drawing the water derives from a refraction table, worked out once when
// the table is built: the program's frames use WaterRefraction, and a test
// that wants another table prepares its own.

#include <algorithm>
#include <cstdint>

#include "core/LookupTables.h"

// The vector form looks shifts up by min(|slope| / 4, 63).
inline constexpr int QuarterEntries = 64;

struct Refraction {
    // The shift for slope s at s + SlopeOffset: the table's magnitude, moved
    // the slope's way (RenderWater.cpp says why).
    int16_t shift[SlopeCount] = {};
    // The largest magnitude: how far beyond the field a sample can land.
    int largestShift = 0;
    // Below this slope magnitude the shift is the magnitude / 16, as the
    // refraction law gives it for all but the steepest slopes (0: not even for
    // slope 0).
    int sixteenthsBelow = 0;
    // Whether the entries depend only on min(|slope| / 4, 63) and are 0 for
    // slope 0, as the law's are, and stay small enough for the vector form's
    // 16-bit sample offsets; quarterShift then holds them.
    bool byQuarters = false;
    uint8_t quarterShift[QuarterEntries] = {};
};

Refraction PrepareRefraction(const uint8_t (&table)[SlopeCount]);

// The shift a slope gives. The table has no entries beyond -256..255, yet
// single steep drops and meeting ripples do produce such slopes; they take
// the entry of the nearer end of the table (16 at both ends), the largest
// shift, in the slope's direction.
inline int ShiftOfSlope(const Refraction& refraction, int16_t slope) {
    const int32_t inTable = std::clamp<int32_t>(slope, -SlopeOffset, SlopeCount - SlopeOffset - 1);
    return refraction.shift[inTable + SlopeOffset];
}

// RefractionTable prepared; BuildTables fills both.
extern Refraction WaterRefraction;
