#pragma once
// The water's drawing in wasm SIMD (RenderWaterWasm.cpp), bit-identical to the
// plain form; compiled only where __wasm_simd128__ is defined.

#include "core/ColourPlanes.h"
#include "core/TDIB.h"
#include "water/Refraction.h"

// RenderWater through a refraction prepared byQuarters. False, and nothing
// drawn, for a field too wide for the sample offsets: the plain form then
// draws it.
bool RenderWaterWasm(const TDIB& picture, TDIB& target, const Refraction& refraction);

// The colour RenderWater through a refraction prepared byQuarters; the planes
// of each are alike.
bool RenderWaterWasm(const ColourPlanes& picture, ColourPlanes& target,
                     const Refraction& refraction);
