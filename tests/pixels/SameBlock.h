#pragma once
// Whether two images hold the same pixel block, byte for byte, row padding
// included: stray writes into the padding show as well.

#include <algorithm>

#include "core/TDIB.h"

inline bool SameBlock(const TDIB& a, const TDIB& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() && a.Size() == b.Size() &&
           std::equal(a.PBits(), a.PBits() + a.Size(), b.PBits());
}
