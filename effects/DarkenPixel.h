#pragma once
// Lowering a palette index with a floor at black, shared by ink and by the
// decay of uncovered pixels in the rotation and the swirls.

#include <cstdint>

// v - d when v > d, else 0. The comparison is unsigned.
inline uint8_t DarkenPixel(uint8_t v, uint8_t d) {
    return v > d ? static_cast<uint8_t>(v - d) : uint8_t{0};
}
