#pragma once
// The water's drawing in wasm SIMD (RenderWaterWasm.cpp), bit-identical to the
// plain form; compiled only where __wasm_simd128__ is defined.

#include "core/ColourPlanes.h"
#include "core/TDIB.h"
#include "water/Refraction.h"

// RenderWater through a refraction prepared byQuarters.
void RenderWaterWasm(const TDIB& picture, TDIB& target, const Refraction& refraction);

// The colour RenderWater through a refraction prepared byQuarters; the planes
// of each are alike.
void RenderWaterWasm(const ColourPlanes& picture, ColourPlanes& target,
                     const Refraction& refraction);
