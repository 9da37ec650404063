#pragma once
// The turning effects' drawing step in wasm SIMD (TurnedFrameDrawerWasm.cpp);
// compiled only where __wasm_simd128__ is defined.

#include "core/ColourPlanes.h"
#include "core/TDIB.h"
#include "effects/TurnedPixel.h"

// Every pixel of target turned as TurnedPixel turns it.
void DrawTurnFrameWasm(const TurnFrame& f, TDIB& target);

// The same for a colour picture, whose planes start at planes, are laid out
// as f says and have the given generations: each position is worked out once
// for the three planes.
void DrawTurnFrameWasm(const TurnFrame& f, const PlaneBlocks& planes,
                       const PlaneGenerationSet& generations, ColourPlanes& target);
