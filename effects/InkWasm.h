#pragma once
// The ink pass in wasm SIMD (InkWasm.cpp); compiled only where
// __wasm_simd128__ is defined.

#include "core/TDIB.h"

// InkPass in place, bit-identical to the plain form, done flag included.
bool InkPassWasm(TDIB& image);
