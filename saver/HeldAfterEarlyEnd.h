#pragma once
// How long an effect that ends before its cycle holds its last frame before
// the next one starts: a tenth of the cycle, a second at least (ink ends dark
// on a large screen, which should not stay so for the rest of the cycle).

#include <algorithm>
#include <chrono>

inline std::chrono::steady_clock::duration HeldAfterEarlyEnd(std::chrono::seconds cycle) {
    constexpr int HeldPartsOfCycle = 10;
    constexpr auto LeastHeld = std::chrono::seconds(1);
    return std::max<std::chrono::steady_clock::duration>(LeastHeld, cycle / HeldPartsOfCycle);
}
