#pragma once
// The wave steps for processors with AVX2 (PropagateRipplesAvx2.cpp), each
// bit-identical to its plain form; called only where CanRun(CodeForm::Avx2).

#include "core/Avx2Target.h"

VORLUME_AVX2 void PropagateRipplesTwelveAvx2();
VORLUME_AVX2 void PropagateRipplesFourAvx2();
