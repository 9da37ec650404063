#pragma once
// The turn of the rotation and the two swirls, one pixel at a time: the angle
// rules that give each pixel its table entry k, and the picture position a
// pixel shows when turned about the centre by the angle of entry k. The
// drawer (TurnedFrameDrawer.h) applies them to whole frames.
//
// The arithmetic must be exactly this: the single-precision table values are
// widened to double, every product and sum is rounded to double on its own
// (the project builds with -ffp-contract=off), and every conversion to an
// integer truncates toward zero. Do not widen to long double here.

#include <cmath>
#include <cstdint>

#include "core/LookupTables.h"

enum class AngleRule { Rotate, Distort, Distort2 };

// k = 384 shows the picture upright (turned by about 0.53 degrees).
inline constexpr int32_t UprightAngleIndex = 384;
// The frame parameter i turns by 8 table entries per step.
inline constexpr int32_t AngleEntriesPerFrame = 8;
inline constexpr uint8_t RotateDecayStep = 4;
inline constexpr uint8_t SwirlDecayStep = 2;
// "distort": two sine periods (1024 entries) between the centre and distance R.
inline constexpr double DistortRingScale = 1024.0;
// "distort2": the turn changes direction at R2 = 0.75 x the corner distance.
inline constexpr double Distort2RadiusFactor = 0.75;

// 4 for Rotate, 2 for the swirls.
inline uint8_t DecayStepOf(AngleRule rule) {
    return rule == AngleRule::Rotate ? RotateDecayStep : SwirlDecayStep;
}

// ---- The angle rules, in their plain per-pixel form. Each gives k before the
// ---- AND 511 that DrawTurnedFrame applies.

// "rotate": the same k for every pixel.
inline int32_t RotateAngleIndex(int32_t i) {
    return AngleEntriesPerFrame * i + UprightAngleIndex;
}

// R = sqrt(cx^2 + cy^2) and R2 = 0.75 x R, as doubles.
inline double DistortRadius(int32_t cx, int32_t cy) {
    return std::sqrt(static_cast<double>(cx * cx + cy * cy));
}
inline double Distort2Radius(int32_t cx, int32_t cy) {
    return Distort2RadiusFactor * DistortRadius(cx, cy);
}

// "distort": rho = sqrt(dx^2 + dy^2) / R, rounded to double; it is the same in
// every frame.
inline double DistortRho(int32_t dx, int32_t dy, double radius) {
    return std::sqrt(static_cast<double>(dx * dx + dy * dy)) / radius;
}
// j = trunc(1024 rho) AND 511.
inline int32_t DistortRing(double rho) {
    return static_cast<int32_t>(DistortRingScale * rho) & AngleMask;
}
// k = trunc(8i x SinTable[j]) + 384; the product of the integer 8i and the
// widened table entry is exact in double.
inline int32_t DistortAngleIndex(int32_t i, double rho) {
    const double sine = static_cast<double>(SinTable[DistortRing(rho)]);
    return static_cast<int32_t>(static_cast<double>(AngleEntriesPerFrame * i) * sine) +
           UprightAngleIndex;
}

// "distort2": tau = 1 - sqrt(dx^2 + dy^2) / R2, rounded to double; the same in
// every frame and negative beyond R2.
inline double Distort2Tau(int32_t dx, int32_t dy, double radius2) {
    const double quotient = std::sqrt(static_cast<double>(dx * dx + dy * dy)) / radius2;
    return 1.0 - quotient;
}
// k = trunc(8i x tau) + 384, the product rounded to double first.
inline int32_t Distort2AngleIndex(int32_t i, double tau) {
    const double turn = static_cast<double>(AngleEntriesPerFrame * i) * tau;
    return static_cast<int32_t>(turn) + UprightAngleIndex;
}

// The swirls' k, masked, from the pixel's factor (SinTable[j] for "distort",
// tau for "distort2") and the frame's 8i: their product truncated, turned
// from upright.
inline int32_t SwirlAngleIndex(double frameTurn, double factor) {
    return (static_cast<int32_t>(frameTurn * factor) + UprightAngleIndex) & AngleMask;
}

// ---- The turn of one pixel (steps 2 to 5 of DrawTurnedFrame).

struct TurnedSource {
    int32_t q;  // picture column
    int32_t r;  // picture row
};

// The picture position that pixel (cx + dx, cy + dy) shows at angle index k
// (already masked to 0..511): u = trunc(dx s + dy c), v = trunc(dx c - dy s),
// q = cx - u (mirrored), r = cy + v.
inline TurnedSource TurnedSourceOf(int32_t k, int32_t dx, int32_t dy, int32_t cx, int32_t cy) {
    const double s = static_cast<double>(SinTable[k]);
    const double c = static_cast<double>(CosTable[k]);
    const double P = static_cast<double>(dy) * c;
    const double Q = static_cast<double>(dy) * s;
    const double dxs = static_cast<double>(dx) * s;
    const double dxc = static_cast<double>(dx) * c;
    const auto u = static_cast<int32_t>(dxs + P);
    const auto v = static_cast<int32_t>(dxc - Q);
    return TurnedSource{cx - u, cy + v};
}
