#pragma once
// The fades' byte loops for processors with AVX2 (FadesAvx2.cpp).

#include <cstddef>
#include <cstdint>

#include "core/Avx2Target.h"

// to[k] = min(from[k], level) and max(from[k], level) for k < count; from
// may be to itself.
VORLUME_AVX2 void LowerBytesAvx2(const uint8_t* from, uint8_t* to, std::size_t count,
                                 uint8_t level);
VORLUME_AVX2 void RaiseBytesAvx2(const uint8_t* from, uint8_t* to, std::size_t count,
                                 uint8_t level);
