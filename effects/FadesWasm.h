#pragma once
// The fades' byte loops in wasm SIMD (FadesWasm.cpp); compiled only where
// __wasm_simd128__ is defined.

#include <cstddef>
#include <cstdint>

// to[k] = min(from[k], level) and max(from[k], level) for k < count; from
// may be to itself.
void LowerBytesWasm(const uint8_t* from, uint8_t* to, std::size_t count, uint8_t level);
void RaiseBytesWasm(const uint8_t* from, uint8_t* to, std::size_t count, uint8_t level);
