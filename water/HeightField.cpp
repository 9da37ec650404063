#include "water/HeightField.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

int16_t HeightField[2][FieldColumns][FieldRows];
uint8_t CurrentPage = 0;
uint8_t NextPage = 0;

namespace {

// Last column and row of the field: the outermost ring sits on them and on 0.
constexpr int32_t LastColumn = FieldColumns - 1;  // 276
constexpr int32_t LastRow = FieldRows - 1;        // 185

// D - (D >> 4) on the 16-bit value; the shift is arithmetic, so it rounds toward
// minus infinity (-1 becomes 0, while 1 stays 1). The result always fits in 16 bits.
constexpr int16_t Damp(int16_t d) {
    return static_cast<int16_t>(d - (d >> 4));
}

// twiceMean is 2 * mean(neighbours) in 32 bits; only its low 16 bits take part,
// and the subtraction of the older height wraps.
constexpr int16_t NextHeight(int32_t twiceMean, int16_t previous) {
    return Damp(Wrap16(Wrap16(twiceMean) - previous));
}

}  // namespace

void ClearHeightField() {
    std::fill_n(&HeightField[CurrentPage][0][0], PageCells, int16_t{0});
    std::fill_n(&HeightField[NextPage][0][0], PageCells, int16_t{0});
}

void StampDrop(int32_t x, int32_t y, int32_t radius, int16_t strength) {
    // Strict, so that the bounding square stays off the outermost ring; a drop
    // that does not fit is lost whole rather than clipped. Compared in 64 bits
    // only so that an absurd radius cannot overflow the bounds.
    const int64_t r = radius;
    if (!(r < x && x < LastColumn - r && r < y && y < LastRow - r)) {
        return;
    }
    if (radius < 0) {
        return;  // empty bounding square; this also keeps the loop bounds in range
    }

    auto& page = HeightField[CurrentPage];
    const int32_t radiusSquared = radius * radius;
    for (int32_t j = y - radius; j <= y + radius; ++j) {
        for (int32_t i = x - radius; i <= x + radius; ++i) {
            const int32_t d2 = (i - x) * (i - x) + (j - y) * (j - y);
            if (d2 > radiusSquared) {
                continue;
            }
            const auto depth = static_cast<int32_t>(radius - std::sqrt(static_cast<double>(d2)));
            // A 16 x 16-bit multiply keeping the low 16 bits; replaces, never adds.
            page[i][j] = Wrap16(Wrap16(depth) * strength);
        }
    }
}

// One step of the wave equation h_tt = c^2 * Laplacian(h), central differences
// in time and space:
//   next = 2 h - previous + c^2 * (sum of neighbours - n h)   (n neighbours).
// Choosing c^2 = 2 / n cancels the cell's own height, leaving
//   next = 2 * mean(neighbours) - previous,
// which needs only adds, one division and the older page - and since each cell
// reads only its own cell of the older page, the new surface can overwrite it.
// Undamped the water would ring for ever, so every step also takes away about
// a sixteenth (Damp). The two neighbourhoods give 12 / 6 and 4 / 2 for the mean
// doubled.

namespace {

using Page = int16_t[FieldColumns][FieldRows];

// Both forms walk each column, whose cells are adjacent, in runs of 16 cells.
// A run is computed whole before it is stored, and nothing else is read from
// the page being written; so the last run of a column, which overlaps the one
// before it, is computed first from the untouched column and stored last, over
// cells already holding the same values.
constexpr int Run = 16;

// The first row of the run that ends on the column's last updated row.
constexpr int LastRunStart(int border) {
    return LastRow - border + 1 - Run;
}

// ---- Portable: a loop of fixed count over adjacent heights into a local
// ---- buffer, which the compiler turns into vector instructions where it can.

using RunHeights = int16_t[Run];

void TwelveRun(const Page& now, const Page& next, int x, int y, RunHeights& out) {
    for (int i = 0; i < Run; ++i) {
        const int c = y + i;
        const int32_t sum = now[x - 1][c] + now[x - 2][c] + now[x + 1][c] + now[x + 2][c] +
                            now[x][c - 1] + now[x][c - 2] + now[x][c + 1] + now[x][c + 2] +
                            now[x - 1][c - 1] + now[x + 1][c - 1] + now[x - 1][c + 1] +
                            now[x + 1][c + 1];
        out[i] = NextHeight(sum / 6, next[x][c]);  // '/' truncates toward zero
    }
}

void FourRun(const Page& now, const Page& next, int x, int y, RunHeights& out) {
    for (int i = 0; i < Run; ++i) {
        const int c = y + i;
        const int32_t sum = now[x - 1][c] + now[x + 1][c] + now[x][c - 1] + now[x][c + 1];
        out[i] = NextHeight(sum / 2, next[x][c]);  // '/' truncates toward zero
    }
}

// Every cell that lies at least `border` cells inside the field.
template <int border, auto computeRun>
void StepColumnsPortable() {
    const Page& now = HeightField[CurrentPage];
    Page& next = HeightField[NextPage];
    constexpr int lastRun = LastRunStart(border);
    for (int x = border; x <= LastColumn - border; ++x) {
        RunHeights tail;
        computeRun(now, next, x, lastRun, tail);
        for (int y = border; y < lastRun; y += Run) {
            RunHeights run;
            computeRun(now, next, x, y, run);
            std::memcpy(&next[x][y], run, sizeof run);
        }
        std::memcpy(&next[x][lastRun], tail, sizeof tail);
    }
}

#if defined(__x86_64__)

// ---- AVX2: a run is one vector of 16 heights. The neighbours are summed in
// ---- pairs: interleaving two runs and multiplying-adding with 1s (vpmaddwd)
// ---- widens and adds them in one step, giving the 32-bit sums of cells 0-3
// ---- and 8-11 in one vector and of 4-7 and 12-15 in the other; the final pack,
// ---- which works within 128-bit halves alike, puts them back in order.

struct Sums {
    __m256i low;
    __m256i high;
};

__attribute__((target("avx2"))) inline __m256i LoadRun(const int16_t* cells) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells));
}

__attribute__((target("avx2"))) inline Sums PairSums(const int16_t* a, const int16_t* b) {
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i runA = LoadRun(a);
    const __m256i runB = LoadRun(b);
    return {_mm256_madd_epi16(_mm256_unpacklo_epi16(runA, runB), ones),
            _mm256_madd_epi16(_mm256_unpackhi_epi16(runA, runB), ones)};
}

__attribute__((target("avx2"))) inline Sums operator+(Sums a, Sums b) {
    return {_mm256_add_epi32(a.low, b.low), _mm256_add_epi32(a.high, b.high)};
}

// S / 6, truncated, for |S| <= 12 x 32768: S and S x (1/6 rounded up to
// single precision) are exact enough that truncating the product gives the
// integer quotient for every such S (the tests try them all). Three
// instructions instead of a 64-bit multiply-high on even and odd lanes.
__attribute__((target("avx2"))) inline __m256i SixthOf(__m256i sum) {
    const __m256 sixthRoundedUp = _mm256_set1_ps(0x1.555556p-3F);
    return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(sum), sixthRoundedUp));
}

// S / 2, truncated toward zero: add 1 to negative sums before the shift.
__attribute__((target("avx2"))) inline __m256i HalfOf(__m256i sum) {
    return _mm256_srai_epi32(_mm256_add_epi32(sum, _mm256_srli_epi32(sum, 31)), 1);
}

// The low 16 bits of each quotient, back in cell order; then NextHeight.
__attribute__((target("avx2"))) inline __m256i NextHeights(__m256i low, __m256i high,
                                                           const int16_t* previous) {
    const __m256i lowHalves = _mm256_set1_epi32(0xFFFF);
    const __m256i twiceMean =
        _mm256_packus_epi32(_mm256_and_si256(low, lowHalves), _mm256_and_si256(high, lowHalves));
    const __m256i d = _mm256_sub_epi16(twiceMean, LoadRun(previous));  // wraps
    return _mm256_sub_epi16(d, _mm256_srai_epi16(d, 4));               // Damp
}

__attribute__((target("avx2"))) inline __m256i TwelveRunAvx2(const Page& now, const Page& next,
                                                             int x, int y) {
    const int16_t* l2 = &now[x - 2][y];
    const int16_t* l1 = &now[x - 1][y];
    const int16_t* c = &now[x][y];
    const int16_t* r1 = &now[x + 1][y];
    const int16_t* r2 = &now[x + 2][y];
    const Sums sum = PairSums(l2, r2) + PairSums(l1, r1) + PairSums(c - 1, c + 1) +
                     PairSums(c - 2, c + 2) + PairSums(l1 - 1, r1 - 1) + PairSums(l1 + 1, r1 + 1);
    return NextHeights(SixthOf(sum.low), SixthOf(sum.high), &next[x][y]);
}

// While no height of the page lies beyond +-2730, no sum of twelve leaves
// 16 bits (12 x 2730 = 32760), so the sums need no widening. Rain and the
// mouse keep far below that; a page with a larger height takes the path above.
constexpr int NarrowHeightLimit = INT16_MAX / 12;

__attribute__((target("avx2"))) bool HeightsWithinNarrowLimit(const Page& page) {
    const int16_t* cells = &page[0][0];
    // Magnitudes as unsigned lanes: -32768 is 32768, beyond the limit.
    __m256i largest = _mm256_setzero_si256();
    std::size_t k = 0;
    for (; k + Run <= std::size_t{PageCells}; k += Run) {
        largest = _mm256_max_epu16(largest, _mm256_abs_epi16(LoadRun(cells + k)));
    }
    uint16_t lanes[Run];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), largest);
    int magnitude = *std::max_element(lanes, lanes + Run);
    for (; k < std::size_t{PageCells}; ++k)
        magnitude = std::max(magnitude, std::abs(int{cells[k]}));
    return magnitude <= NarrowHeightLimit;
}

// S / 6, truncated toward zero, for every 16-bit S: the high half of
// S x 0x2AAB, plus 1 where S is negative (the tests try every S).
__attribute__((target("avx2"))) inline __m256i SixthOfNarrow(__m256i sum) {
    return _mm256_sub_epi16(_mm256_mulhi_epi16(sum, _mm256_set1_epi16(0x2AAB)),
                            _mm256_srai_epi16(sum, 15));
}

__attribute__((target("avx2"))) inline __m256i TwelveRunNarrowAvx2(const Page& now,
                                                                   const Page& next, int x, int y) {
    const int16_t* l1 = &now[x - 1][y];
    const int16_t* c = &now[x][y];
    const int16_t* r1 = &now[x + 1][y];
    const __m256i outer = _mm256_add_epi16(LoadRun(&now[x - 2][y]), LoadRun(&now[x + 2][y]));
    const __m256i beside = _mm256_add_epi16(
        _mm256_add_epi16(LoadRun(l1 - 1), LoadRun(l1)),
        _mm256_add_epi16(LoadRun(l1 + 1), _mm256_add_epi16(LoadRun(r1 - 1), LoadRun(r1))));
    const __m256i column = _mm256_add_epi16(_mm256_add_epi16(LoadRun(c - 2), LoadRun(c - 1)),
                                            _mm256_add_epi16(LoadRun(c + 1), LoadRun(c + 2)));
    const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(outer, LoadRun(r1 + 1)),
                                         _mm256_add_epi16(beside, column));
    const __m256i d = _mm256_sub_epi16(SixthOfNarrow(sum), LoadRun(&next[x][y]));  // wraps
    return _mm256_sub_epi16(d, _mm256_srai_epi16(d, 4));                           // Damp
}

__attribute__((target("avx2"))) inline __m256i FourRunAvx2(const Page& now, const Page& next, int x,
                                                           int y) {
    const int16_t* c = &now[x][y];
    const Sums sum = PairSums(&now[x - 1][y], &now[x + 1][y]) + PairSums(c - 1, c + 1);
    return NextHeights(HalfOf(sum.low), HalfOf(sum.high), &next[x][y]);
}

template <int border, auto computeRun>
__attribute__((target("avx2"))) void StepColumnsAvx2() {
    const Page& now = HeightField[CurrentPage];
    Page& next = HeightField[NextPage];
    constexpr int lastRun = LastRunStart(border);
    for (int x = border; x <= LastColumn - border; ++x) {
        const __m256i tail = computeRun(now, next, x, lastRun);
        for (int y = border; y < lastRun; y += Run) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(&next[x][y]),
                                computeRun(now, next, x, y));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(&next[x][lastRun]), tail);
    }
}

#endif

}  // namespace

void PropagateRipplesTwelve() {
    PropagateRipplesTwelve(BestCodeForm());
}

void PropagateRipplesFour() {
    PropagateRipplesFour(BestCodeForm());
}

void PropagateRipplesTwelve(CodeForm form) {
#if defined(__x86_64__)
    if (form == CodeForm::Avx2) {
        if (HeightsWithinNarrowLimit(HeightField[CurrentPage])) {
            StepColumnsAvx2<2, TwelveRunNarrowAvx2>();
        } else {
            StepColumnsAvx2<2, TwelveRunAvx2>();
        }
        return;
    }
#endif
    StepColumnsPortable<2, TwelveRun>();
}

void PropagateRipplesFour(CodeForm form) {
#if defined(__x86_64__)
    if (form == CodeForm::Avx2) {
        StepColumnsAvx2<1, FourRunAvx2>();
        return;
    }
#endif
    StepColumnsPortable<1, FourRun>();
}

void PropagateRipples(RippleNeighbourhood neighbourhood) {
    if (neighbourhood == RippleNeighbourhood::Twelve) {
        PropagateRipplesTwelve();
    } else {
        PropagateRipplesFour();
    }
}
