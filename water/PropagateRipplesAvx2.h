#pragma once
// The wave steps for processors with AVX2 (PropagateRipplesAvx2.cpp), each
// bit-identical to its plain form; called only where CanRun(CodeForm::Avx2).

#include "core/Avx2Target.h"

// False, and nothing done, for a field too short for a run of 16 cells; the
// plain form then takes the step.
VORLUME_AVX2 bool PropagateRipplesTwelveAvx2();
VORLUME_AVX2 bool PropagateRipplesFourAvx2();
