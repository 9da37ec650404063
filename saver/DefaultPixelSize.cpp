/*
 * Counts N up for as long as the next N would keep both least sides, whichever way round the area
 * is.
 */
#include "saver/DefaultPixelSize.h"

#include <algorithm>

namespace {

constexpr int LargestPixelSize = 8;
constexpr int LeastLongerSide = 640;
constexpr int LeastShorterSide = 360;

}  // namespace

int DefaultPixelSize(int width, int height) {
    const int longer = std::max(width, height);
    const int shorter = std::min(width, height);
    const auto blocks = [](int side, int n) { return (side + n - 1) / n; };
    int n = 1;
    // 1920 x 1080 stops at 3, since 4 would leave 480 x 270.
    while (n < LargestPixelSize && blocks(longer, n + 1) >= LeastLongerSide &&
           blocks(shorter, n + 1) >= LeastShorterSide) {
        ++n;
    }
    return n;
}
