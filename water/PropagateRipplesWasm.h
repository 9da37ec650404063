#pragma once
// The wave steps in wasm SIMD (PropagateRipplesWasm.cpp), each bit-identical
// to its plain form; compiled only where __wasm_simd128__ is defined.

void PropagateRipplesTwelveWasm();
void PropagateRipplesFourWasm();
