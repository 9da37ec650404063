// 32 bytes compared at once, each half of 16 in a tile of its own: a half's
// comparison bits give its first and last differing byte, which the plain
// pass finds word by word, so the bounds are the same; the record takes the
// 32 whole, the same bytes the plain pass takes word by word.

#include "saver/ChangedRowAvx2.h"

#include <immintrin.h>

#include <bit>

namespace {

constexpr int Half = 16;

}  // namespace

VORLUME_AVX2 int TakeChangedRowAvx2(const uint8_t* now, uint8_t* shown, int from, int to,
                                    int tileWidth, int y, PixelRect* changes) {
    int x = from;
    for (; x + 2 * Half <= to; x += 2 * Half) {
        const __m256i current = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(now + x));
        const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shown + x));
        const auto differing =
            ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(current, before)));
        if (differing == 0) {
            continue;
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(shown + x), current);
        for (int half = 0; half < 2 * Half; half += Half) {
            const uint32_t bits = (differing >> half) & ((1U << Half) - 1);
            if (bits != 0) {
                const int start = x + half;
                PixelRect& bounds = changes[start / tileWidth];
                const int end = start + static_cast<int>(std::bit_width(bits));
                bounds = Spanning(bounds, {start + std::countr_zero(bits), y, end, y + 1});
            }
        }
    }
    return x;
}
