#pragma once
// The wave steps in wasm SIMD (PropagateRipplesWasm.cpp), each bit-identical
// to its plain form; compiled only where __wasm_simd128__ is defined.

// False, and nothing done, for a field too short for a run of 8 cells; the
// plain form then takes the step.
bool PropagateRipplesTwelveWasm();
bool PropagateRipplesFourWasm();
