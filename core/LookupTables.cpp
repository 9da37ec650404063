#include "core/LookupTables.h"

#include <cmath>
#include <numbers>

float SinTable[AngleSteps];
float CosTable[AngleSteps];
uint8_t RefractionTable[SlopeCount];

// Shift of a ray that enters water (refractive index 4 relative to air here)
// at the angle whose tangent is the slope / 4.  Exactly y^2 / sqrt(16 + 15 y^2);
// water/RenderWater.cpp derives it and applies it.
void FillRefractionTable() {
    for (int s = -SlopeOffset; s < SlopeCount - SlopeOffset; ++s) {
        const int y = s / 4;  // truncates toward zero
        const long double alpha = std::atan(static_cast<long double>(y));
        const long double beta = std::asin(std::sin(alpha) / 4.0L);
        const long double d = y * std::tan(beta);
        RefractionTable[s + SlopeOffset] = static_cast<uint8_t>(static_cast<int>(d));
    }
}

// Computed in x87 extended precision and then rounded to single: this gives
// sin(360 degrees) as +1e-19 rather than double's -2.4e-16, and the sign
// decides which source pixel some turned pixels take.
void FillAngleTables() {
    const long double pi = std::numbers::pi_v<long double>;
    for (int i = 0; i < AngleSteps; ++i) {
        const long double degrees = static_cast<long double>(i * 360) / 511.0L;
        const long double radians = degrees * pi / 180.0L;
        SinTable[i] = static_cast<float>(std::sin(radians));
        CosTable[i] = static_cast<float>(std::cos(radians));
    }
}
