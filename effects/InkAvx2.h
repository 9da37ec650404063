#pragma once
// The ink pass for processors with AVX2 (InkAvx2.cpp); called only where
// CanRun(CodeForm::Avx2).

#include "core/Avx2Target.h"
#include "core/TDIB.h"

// InkPass in place, bit-identical to the plain form, done flag included.
VORLUME_AVX2 bool InkPassAvx2(TDIB& image);
