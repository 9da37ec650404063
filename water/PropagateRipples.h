#pragma once
// The wave step: the height field's page NextPage becomes the surface one step
// after page CurrentPage (PropagateRipples.cpp gives the rule).

#include "core/CodeForm.h"

// Which cells a wave step averages: the first build's 12 (divided by 6) or
// the second build's 4 (divided by 2).
enum class RippleNeighbourhood { Twelve, Four };

// One damped wave step: reads both pages, overwrites page NextPage. The two
// page indices must differ, as they do from a water scene's start on.
void PropagateRipples(RippleNeighbourhood neighbourhood);

// The same step, bit for bit, that computes only the tiles that can change
// and leaves the rest as they are (water/MovedTiles.h says which), marking
// what it changed: the step a water scene takes every frame. The form must be
// one the processor can run; wasm SIMD takes the full step.
void PropagateRipplesWhereMoving(RippleNeighbourhood neighbourhood, CodeForm form = BestCodeForm());

// The two neighbourhoods on their own, over the whole field.
// Over the cells at least 2 (12 neighbours / 6) or 1 (4 neighbours / 2) inside
// the field: 2..274 x 2..183 and 1..275 x 1..184 in the window's.
void PropagateRipplesTwelve();
void PropagateRipplesFour();
// The same in the given form, which the processor must be able to run.
void PropagateRipplesTwelve(CodeForm form);
void PropagateRipplesFour(CodeForm form);
