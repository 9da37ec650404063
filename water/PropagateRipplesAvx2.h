#pragma once
// The wave steps for processors with AVX2 (PropagateRipplesAvx2.cpp), each
// bit-identical to its plain form; called only where CanRun(CodeForm::Avx2).

#include <span>

#include "core/Avx2Target.h"
#include "water/MovedTiles.h"

// False, and nothing done, for a field too short for a run of 16 cells; the
// plain form then takes the step.
VORLUME_AVX2 bool PropagateRipplesTwelveAvx2();
VORLUME_AVX2 bool PropagateRipplesFourAvx2();

// The step over the given spans of tiles only, marking in the record each tile
// in which a cell changed; false, and nothing done, for a field too short for
// a run.
VORLUME_AVX2 bool PropagateRipplesTwelveAvx2(std::span<const MovedTiles::Span> spans);
VORLUME_AVX2 bool PropagateRipplesFourAvx2(std::span<const MovedTiles::Span> spans);
