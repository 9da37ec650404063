// The wave step in wasm SIMD, the AVX2 form's way on 8 cells at a time: a
// column's cells are adjacent, so a neighbour's run is one load at a fixed
// offset. While every height stays within +-2730 the twelve-neighbour sums fit
// 16 bits and are divided by 6 as a multiplication's high half; otherwise the
// sums are widened to 32 bits and divided through single precision, which is
// exact for every sum of twelve 16-bit heights.

#include "water/PropagateRipplesWasm.h"

#include <wasm_simd128.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "water/HeightField.h"

namespace {

// A page of the field: [x] is column x.
using Page = HeightFieldPages::Page<int16_t>;

// A run of 8 cells is computed whole before it is stored, and nothing else is
// read from the page being written; so the last run of a column, which
// overlaps the one before it, is computed first and stored last.
constexpr int Run = 8;

constexpr int LastRunStart(int rows, int border) {
    return rows - border - Run;
}

inline v128_t LoadRun(const int16_t* cells) {
    return wasm_v128_load(cells);
}

// The 32-bit sums of a run's cells 0-3 (low) and 4-7 (high).
struct Sums {
    v128_t low;
    v128_t high;
};

inline Sums Widened(v128_t run) {
    return {wasm_i32x4_extend_low_i16x8(run), wasm_i32x4_extend_high_i16x8(run)};
}

inline Sums operator+(Sums a, Sums b) {
    return {wasm_i32x4_add(a.low, b.low), wasm_i32x4_add(a.high, b.high)};
}

inline Sums PairSums(const int16_t* a, const int16_t* b) {
    return Widened(LoadRun(a)) + Widened(LoadRun(b));
}

// The low 16 bits of each 32-bit lane of low, then of high: a wrap, not the
// saturating narrow.
inline v128_t LowHalves(v128_t low, v128_t high) {
    return wasm_i8x16_shuffle(low, high, 0, 1, 4, 5, 8, 9, 12, 13, 16, 17, 20, 21, 24, 25, 28, 29);
}

// S / 6, truncated, for |S| <= 12 x 32768: as the AVX2 form argues, S times
// 1/6 rounded up to single precision truncates to the integer quotient.
inline v128_t SixthOf(v128_t sum) {
    const v128_t sixthRoundedUp = wasm_f32x4_splat(0x1.555556p-3F);
    return wasm_i32x4_trunc_sat_f32x4(
        wasm_f32x4_mul(wasm_f32x4_convert_i32x4(sum), sixthRoundedUp));
}

// S / 2, truncated toward zero: add 1 to negative sums before the shift.
inline v128_t HalfOf(v128_t sum) {
    return wasm_i32x4_shr(wasm_i32x4_add(sum, wasm_u32x4_shr(sum, 31)), 1);
}

// The older height subtracted with wrap-around, then the damping d - (d >> 4).
inline v128_t DampedDifference(v128_t twiceMean, const int16_t* previous) {
    const v128_t d = wasm_i16x8_sub(twiceMean, LoadRun(previous));
    return wasm_i16x8_sub(d, wasm_i16x8_shr(d, 4));
}

inline v128_t TwelveRun(const Page& now, const Page& next, int x, int y) {
    const int16_t* l1 = &now[x - 1][y];
    const int16_t* c = &now[x][y];
    const int16_t* r1 = &now[x + 1][y];
    const Sums sum = PairSums(&now[x - 2][y], &now[x + 2][y]) + PairSums(l1, r1) +
                     PairSums(c - 1, c + 1) + PairSums(c - 2, c + 2) + PairSums(l1 - 1, r1 - 1) +
                     PairSums(l1 + 1, r1 + 1);
    return DampedDifference(LowHalves(SixthOf(sum.low), SixthOf(sum.high)), &next[x][y]);
}

// 12 x 2730 = 32760: below this limit no sum of twelve leaves 16 bits.
constexpr int NarrowHeightLimit = INT16_MAX / 12;

bool HeightsWithinNarrowLimit(const int16_t* cells) {
    const std::size_t pageCells = HeightField.PageCells();
    // Magnitudes as unsigned lanes: -32768 is 32768, beyond the limit.
    v128_t largest = wasm_i16x8_splat(0);
    std::size_t k = 0;
    for (; k + Run <= pageCells; k += Run) {
        largest = wasm_u16x8_max(largest, wasm_i16x8_abs(LoadRun(cells + k)));
    }
    uint16_t lanes[Run];
    wasm_v128_store(lanes, largest);
    int magnitude = *std::max_element(lanes, lanes + Run);
    for (; k < pageCells; ++k) {
        magnitude = std::max(magnitude, std::abs(int{cells[k]}));
    }
    return magnitude <= NarrowHeightLimit;
}

// S / 6, truncated toward zero, for every 16-bit S: the high half of
// S x 0x2AAB, plus 1 where S is negative. wasm has no 16-bit multiply-high,
// so the products are taken in 32 bits and their high halves picked out.
inline v128_t SixthOfNarrow(v128_t sum) {
    const v128_t sixth = wasm_i16x8_splat(0x2AAB);
    const v128_t low = wasm_i32x4_extmul_low_i16x8(sum, sixth);
    const v128_t high = wasm_i32x4_extmul_high_i16x8(sum, sixth);
    const v128_t quotient =
        wasm_i8x16_shuffle(low, high, 2, 3, 6, 7, 10, 11, 14, 15, 18, 19, 22, 23, 26, 27, 30, 31);
    return wasm_i16x8_sub(quotient, wasm_i16x8_shr(sum, 15));
}

inline v128_t TwelveRunNarrow(const Page& now, const Page& next, int x, int y) {
    const int16_t* l1 = &now[x - 1][y];
    const int16_t* c = &now[x][y];
    const int16_t* r1 = &now[x + 1][y];
    const v128_t outer = wasm_i16x8_add(LoadRun(&now[x - 2][y]), LoadRun(&now[x + 2][y]));
    const v128_t beside = wasm_i16x8_add(
        wasm_i16x8_add(LoadRun(l1 - 1), LoadRun(l1)),
        wasm_i16x8_add(LoadRun(l1 + 1), wasm_i16x8_add(LoadRun(r1 - 1), LoadRun(r1))));
    const v128_t column = wasm_i16x8_add(wasm_i16x8_add(LoadRun(c - 2), LoadRun(c - 1)),
                                         wasm_i16x8_add(LoadRun(c + 1), LoadRun(c + 2)));
    const v128_t sum =
        wasm_i16x8_add(wasm_i16x8_add(outer, LoadRun(r1 + 1)), wasm_i16x8_add(beside, column));
    return DampedDifference(SixthOfNarrow(sum), &next[x][y]);
}

inline v128_t FourRun(const Page& now, const Page& next, int x, int y) {
    const int16_t* c = &now[x][y];
    const Sums sum = PairSums(&now[x - 1][y], &now[x + 1][y]) + PairSums(c - 1, c + 1);
    return DampedDifference(LowHalves(HalfOf(sum.low), HalfOf(sum.high)), &next[x][y]);
}

// Every cell that lies at least `border` cells inside the field; false when a
// column has fewer than a run's cells to update.
template <int border, auto computeRun>
bool StepColumns() {
    const Page now = HeightField[CurrentPage];
    const Page next = HeightField[NextPage];
    const int columns = HeightField.Columns();
    const int lastRun = LastRunStart(HeightField.Rows(), border);
    if (lastRun < border) {
        return false;
    }
    for (int x = border; x < columns - border; ++x) {
        const v128_t tail = computeRun(now, next, x, lastRun);
        for (int y = border; y < lastRun; y += Run) {
            wasm_v128_store(&next[x][y], computeRun(now, next, x, y));
        }
        wasm_v128_store(&next[x][lastRun], tail);
    }
    return true;
}

}  // namespace

bool PropagateRipplesTwelveWasm() {
    if (HeightsWithinNarrowLimit(HeightField.Cells(CurrentPage))) {
        return StepColumns<2, TwelveRunNarrow>();
    }
    return StepColumns<2, TwelveRun>();
}

bool PropagateRipplesFourWasm() {
    return StepColumns<1, FourRun>();
}
