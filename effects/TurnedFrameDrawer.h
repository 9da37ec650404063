#pragma once
// The drawing step of the rotation and the two swirls: every pixel of the
// working image shows the picture pixel it reaches when turned about the
// centre by the angle of table entry k (TurnRule.h), or decays when that lies
// outside the picture.

#include <array>
#include <cstdint>
#include <vector>

#include "core/CodeForm.h"
#include "core/ColourPlanes.h"
#include "core/TDIB.h"
#include "effects/TurnRule.h"
#include "effects/TurnedPixel.h"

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
// swirls what no frame changes for every pixel (the ring j for "distort", tau
// for "distort2"); frames are bit-identical to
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
    friend class ColourTurnedFrameDrawer;

    // "distort": the k of each ring j in one frame.
    using RingAngles = std::array<int32_t, AngleSteps>;

    // The values frame i's pixels share, after checking that the picture kept
    // its size; for "distort" they point into ringAngles, filled here.
    TurnFrame Frame(int i, RingAngles& ringAngles) const;

    AngleRule rule_;
    const TDIB* picture_;
    int32_t width_;
    int32_t height_;
    uint8_t decayStep_;
    // Of pixel (x, y) at y x W + x, for "distort" its ring j (the factor that
    // every frame multiplies by 8i is SinTable[j], so a frame works out k once
    // per ring), for "distort2" its factor tau; both empty for "rotate", whose
    // k is the same for every pixel.
    std::vector<uint16_t> ring_;
    std::vector<double> turnFactor_;
};

// The same run over a colour picture. Channel c of every frame is exactly the
// grey frame of plane c: each pixel's source position, or its decay, is worked
// out once and applied to the three planes alike. The drawer keeps a reference
// to the picture, which must outlive it and keep its size.
class ColourTurnedFrameDrawer {
public:
    // EDIBError when the picture is empty or its planes differ in size.
    ColourTurnedFrameDrawer(AngleRule rule, const ColourPlanes& picture);
    ColourTurnedFrameDrawer(AngleRule rule, const ColourPlanes&& picture) = delete;

    // Draws frame i into the three planes of target. EDIBError, before any
    // pixel is touched, for what the grey Draw refuses and when the planes of
    // target or picture differ in size.
    void Draw(int i, ColourPlanes& target) const;
    void Draw(int i, ColourPlanes& target, CodeForm form) const;

    AngleRule Rule() const { return turn_.Rule(); }

private:
    const ColourPlanes* picture_;
    TurnedFrameDrawer turn_;  // made on the red plane
};
