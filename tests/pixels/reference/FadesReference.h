#pragma once
// The fades' byte operations in their plain form: one byte per step over the
// whole block. The program's forms must give exactly these bytes.

#include <cstddef>
#include <cstdint>

#include "core/TDIB.h"

namespace Reference {

inline void FillImage(TDIB& image, uint8_t value) {
    uint8_t* target = image.PBits();
    for (std::size_t count = image.Size(); count != 0; --count) {
        *target++ = value;
    }
}

inline void LowerToLevel(const TDIB& source, TDIB& target, uint8_t level) {
    const uint8_t* from = source.PBits();
    uint8_t* to = target.PBits();
    for (std::size_t count = source.Size(); count != 0; --count) {
        const uint8_t v = *from++;
        *to++ = v < level ? v : level;
    }
}

inline void RaiseToLevel(const TDIB& source, TDIB& target, uint8_t level) {
    const uint8_t* from = source.PBits();
    uint8_t* to = target.PBits();
    for (std::size_t count = source.Size(); count != 0; --count) {
        const uint8_t v = *from++;
        *to++ = v > level ? v : level;
    }
}

}  // namespace Reference
