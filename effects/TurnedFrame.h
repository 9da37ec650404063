#pragma once
// The drawing step of the rotation and the two swirls: every pixel of the
// working image shows the picture pixel it reaches when turned about the
// centre by the angle of table entry k, or decays when that lies outside the
// picture.
//
// The arithmetic must be exactly this: the single-precision table values are
// widened to double, every product and sum is rounded to double on its own
// (the project builds with -ffp-contract=off), and every conversion to an
// integer truncates toward zero. Do not widen to long double here.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/LookupTables.h"
#include "effects/DarkenPixel.h"
#include "core/CodeForm.h"
#include "core/TDIB.h"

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
uint8_t DecayStepOf(AngleRule rule);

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

// EDIBError unless the picture and the target are both non-empty, distinct and
// of the same width, height and bits per pixel.
void RequireTurnableImages(const TDIB& picture, const TDIB& target);

// One run of "rotate", "distort" or "distort2" over one picture, so that a
// handler reads as a frame loop:
//
//   const TurnedFrameDrawer drawer(AngleRule::Distort, picture);
//   for (int i : frames) { drawer.Draw(i, working); PresentFrame(working); ... }
//
// It takes W, H and the centre from the picture when it is made, and for the
// swirls the factor that every frame multiplies by 8i (SinTable[j] for
// "distort", tau for "distort2") for every pixel; frames are bit-identical to
// evaluating the angle rule afresh per pixel and frame. The drawer keeps a
// reference to the picture, which must outlive it and keep its size.
// BuildTables must have run.
class TurnedFrameDrawer {
public:
    // EDIBError when the picture is empty.
    TurnedFrameDrawer(AngleRule rule, const TDIB& picture);
    TurnedFrameDrawer(AngleRule rule, const TDIB&& picture) = delete;  // would dangle

    // Draws the frame for frame parameter i into target (the working image).
    // EDIBError, before any pixel is touched, when target is empty, is the
    // picture itself or differs from the picture in size or depth, or when the
    // picture no longer has the size it had when the drawer was made.
    void Draw(int i, TDIB& target) const;
    // The same in the given form, which the processor must be able to run.
    void Draw(int i, TDIB& target, CodeForm form) const;

    // k AND 511 of pixel (x, y) in frame i; (x, y) must lie in the picture.
    int32_t AngleIndex(int i, int x, int y) const;

    uint8_t DecayStep() const { return decayStep_; }
    AngleRule Rule() const { return rule_; }

private:
    AngleRule rule_;
    const TDIB* picture_;
    int32_t width_;
    int32_t height_;
    uint8_t decayStep_;
    // "distort": SinTable[j], "distort2": tau, of pixel (x, y) at y x W + x;
    // empty for "rotate", whose k is the same for every pixel.
    std::vector<double> turnFactor_;
};
