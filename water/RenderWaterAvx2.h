#pragma once
// The water's drawing for processors with AVX2 (RenderWaterAvx2.cpp),
// bit-identical to the plain form; called only where CanRun(CodeForm::Avx2).

#include "core/Avx2Target.h"
#include "core/ColourPlanes.h"
#include "core/TDIB.h"
#include "water/Refraction.h"

// RenderWater through a refraction prepared byQuarters. False, and nothing
// drawn, for a field too wide for the sample offsets (over 30,000 columns):
// the plain form then draws it.
VORLUME_AVX2 bool RenderWaterAvx2(const TDIB& picture, TDIB& target, const Refraction& refraction);

// The colour RenderWater through a refraction prepared byQuarters; the planes
// of each are alike.
VORLUME_AVX2 bool RenderWaterAvx2(const ColourPlanes& picture, ColourPlanes& target,
                                  const Refraction& refraction);
