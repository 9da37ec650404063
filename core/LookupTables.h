#pragma once
// Tables built once at start so that no effect evaluates a trigonometric
// function while it runs.

#include <cstdint>

inline constexpr int AngleSteps = 512;
inline constexpr int AngleMask = AngleSteps - 1;  // every angle index wraps with AND 511
inline constexpr int SlopeCount = 512;            // slopes -256..255
inline constexpr int SlopeOffset = 256;           // entry for slope s sits at s + 256

// Entry k holds sin/cos of k * 360 / 511 degrees: entries 0 and 511 are the same angle.
extern float SinTable[AngleSteps];
extern float CosTable[AngleSteps];
// Magnitude of the picture shift (0..16 pixels) for a water slope.
extern uint8_t RefractionTable[SlopeCount];

// The tables' contents; BuildTables (app/BuildTables.h) runs them at start.
void FillRefractionTable();
void FillAngleTables();
