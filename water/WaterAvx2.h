#pragma once
// The water's AVX2 forms, each bit-identical to its plain form; called only
// where CanRun(CodeForm::Avx2).

#include "core/TDIB.h"
#include "water/Refraction.h"

void PropagateRipplesTwelveAvx2();
void PropagateRipplesFourAvx2();

// Needs a refraction prepared byQuarters.
void RenderWaterAvx2(const TDIB& picture, TDIB& target, const Refraction& refraction);
