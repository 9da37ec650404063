#pragma once
// The turning effects' drawing step for processors with AVX2
// (TurnedFrameDrawerAvx2.cpp); called only where CanRun(CodeForm::Avx2).

#include "core/Avx2Target.h"
#include "core/ColourPlanes.h"
#include "core/TDIB.h"
#include "effects/TurnedPixel.h"

// Every pixel of target turned as TurnedPixel turns it: sameAngle for
// "rotate", whose pixels all share one k.
template <bool sameAngle>
VORLUME_AVX2 void DrawTurnFrameAvx2(const TurnFrame& f, TDIB& target);

// The same for a colour picture, whose planes start at picture, are laid out
// as f says and have the given generations: each position is worked out once
// for the three planes.
template <bool sameAngle>
VORLUME_AVX2 void DrawTurnFrameAvx2(const TurnFrame& f, const PlaneBlocks& picture,
                                    const PlaneGenerationSet& generations, ColourPlanes& target);
