#include "effects/Ink.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "app/RandomBelow.h"
#include "effects/DarkenPixel.h"

namespace {

// A dimension less one as the bound of RandomBelow; never below 0.
uint32_t SpotBound(int pictureSide) {
    return pictureSide > 1 ? static_cast<uint32_t>(pictureSide - 1) : 0U;
}

}  // namespace

void DropInkSpots(TDIB& image, int pictureWidth, int pictureHeight) {
    const uint32_t rowBound = SpotBound(pictureHeight);
    const uint32_t columnBound = SpotBound(pictureWidth);
    for (int spot = 0; spot < InkSpots; ++spot) {
        const auto y = static_cast<int>(RandomBelow(rowBound));  // drawn first
        const auto x = static_cast<int>(RandomBelow(columnBound));
        image.SetPixel(x, y, 0);
    }
}

namespace {

namespace portable {
constexpr bool WideMasks = false;
#include "effects/InkPassBody.inc"
}  // namespace portable

#if defined(__x86_64__)
#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2 {
constexpr bool WideMasks = true;
#include "effects/InkPassBody.inc"  // NOLINT(readability-duplicate-include): the AVX2 form
}  // namespace avx2
#pragma GCC pop_options
#endif

}  // namespace

bool InkPass(TDIB& image) {
    return InkPass(image, BestCodeForm());
}

bool InkPass(TDIB& image, CodeForm form) {
#if defined(__x86_64__)
    if (form == CodeForm::Avx2) return avx2::Pass(image);
#endif
    return portable::Pass(image);
}
