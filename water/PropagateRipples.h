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

// The two neighbourhoods on their own.
void PropagateRipplesTwelve();  // 12 neighbours / 6 over 2..274 x 2..183
void PropagateRipplesFour();    // 4 neighbours / 2 over 1..275 x 1..184
// The same in the given form, which the processor must be able to run.
void PropagateRipplesTwelve(CodeForm form);
void PropagateRipplesFour(CodeForm form);
