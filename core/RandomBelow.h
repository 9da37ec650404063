#pragma once
// The program's one pseudo-random source, shared by ink and rain. It starts
// from seed 0 and is never reseeded, so every run draws the same numbers.

#include <cstdint>

extern uint32_t RandomState;

// A number from 0 to n - 1.
inline uint32_t RandomBelow(uint32_t n) {
    RandomState = RandomState * 134775813U + 1U;  // modulo 2^32 by unsigned wrap
    return static_cast<uint32_t>((static_cast<uint64_t>(RandomState) * n) >> 32);
}
