#include "core/LookupTables.h"

#include "core/ExtendedPrecision.h"

float SinTable[AngleSteps];
float CosTable[AngleSteps];
uint8_t RefractionTable[SlopeCount];

// Shift of a ray that enters water (refractive index 4 relative to air here)
// at the angle whose tangent is the slope / 4.  Exactly y^2 / sqrt(16 + 15 y^2);
// water/RenderWater.cpp derives it and applies it.  Its whole part is the
// largest n with n^2 (16 + 15 y^2) <= y^4, found in integers.  The tables
// were first filled through atan, asin, sin and tan in extended precision,
// which gave the same entries: the shift is exactly 1 for y = 4 and at least
// 2.7e-4 away from a whole number for every other y.
void FillRefractionTable() {
    for (int s = -SlopeOffset; s < SlopeCount - SlopeOffset; ++s) {
        const int64_t y = s / 4;  // truncates toward zero
        const int64_t fourthPower = y * y * y * y;
        const int64_t denominator = 16 + 15 * y * y;
        int64_t shift = 0;
        while ((shift + 1) * (shift + 1) * denominator <= fourthPower) {
            ++shift;
        }
        RefractionTable[s + SlopeOffset] = static_cast<uint8_t>(shift);
    }
}

// The angles are rounded as x87 extended precision rounds them, as the tables
// were first computed, and their sines and cosines rounded to single (the
// first tables rounded to 64 bits on the way, which changes none): this
// gives sin(360 degrees) as +1e-19 rather than double's -2.4e-16, and the sign
// decides which source pixel some turned pixels take.  ExtendedPrecision does
// it in integers, so every platform, WebAssembly included, gets these bits.
void FillAngleTables() {
    const Extended halfTurnDegrees = ExtendedFromInteger(180);
    const Extended steps = ExtendedFromInteger(511);
    for (int i = 0; i < AngleSteps; ++i) {
        const Extended degrees = ExtendedFromInteger(uint64_t{360} * i) / steps;
        const Extended radians = degrees * ExtendedPi / halfTurnDegrees;
        SinTable[i] = SineToFloat(radians);
        CosTable[i] = CosineToFloat(radians);
    }
}
