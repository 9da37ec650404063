#pragma once
// Which pixels of a row the ink pass visits, found 64 columns at a time from
// the row alone, and the lowering of single columns: the parts of a fast ink
// pass that need no vectors (InkWasm.cpp says why finding the visits from the
// row is exact).

#include <bit>
#include <cstdint>

#include "effects/DarkenPixel.h"
#include "effects/Ink.h"

namespace InkVisits {

inline constexpr int MaskColumns = 64;

// A pixel this light or darker is dark at its visit after its left
// neighbour's visit took InkEdgeDarkening.
inline constexpr uint8_t DarkAfterLeftVisit = DarkThreshold + InkEdgeDarkening - 1;

// The masks of one row's 64 columns from start: bit k for column start + k.
struct ColumnBits {
    uint64_t dark;       // below the threshold
    uint64_t darkAfter;  // at most DarkAfterLeftVisit
    uint64_t notBlack;   // above 0
    uint64_t aboveFour;  // above InkEdgeDarkening
};

// The masks of the count (at most 64) columns from row[start] on, one by one.
inline ColumnBits BitsOfEach(const uint8_t* row, int start, int count) {
    ColumnBits bits{0, 0, 0, 0};
    for (int k = 0; k < count; ++k) {
        const uint8_t v = row[start + k];
        const uint64_t bit = uint64_t{1} << k;
        bits.dark |= v < DarkThreshold ? bit : 0;
        bits.darkAfter |= v <= DarkAfterLeftVisit ? bit : 0;
        bits.notBlack |= v > 0 ? bit : 0;
        bits.aboveFour |= v > InkEdgeDarkening ? bit : 0;
    }
    return bits;
}

// The columns of 64 that the pass visits, given whether the column before
// them was visited. A column is visited when dark, or when dark after the
// left visit and its left neighbour is visited. Within a run of columns dark
// after the left visit, those before the first dark one, from a start that
// follows no visit, are the ones left out: adding the start's bit to that
// stretch carries through it.
inline uint64_t VisitedColumns(const ColumnBits& bits, bool leftVisited) {
    const uint64_t reach = bits.darkAfter;
    const uint64_t waiting = reach & ~bits.dark;
    const uint64_t starts = reach & ~(reach << 1 | (leftVisited ? 1U : 0U));
    const uint64_t seeds = starts & waiting;
    const uint64_t leftOut = waiting & ~(waiting + seeds);
    return reach & ~leftOut;
}

// The visits at the columns of visited, of left (the column before is
// visited) and of right (the column after is), for up to 64 columns.
struct Visits {
    uint64_t visited;
    uint64_t left;
    uint64_t right;
};

// Whether a visited pixel of these 64 columns reads 1 to 15: it does unless
// it is black, or the left visit took it to black.
inline bool MeetsDarkNotBlack(const ColumnBits& bits, const Visits& v) {
    return (v.visited & ((bits.notBlack & ~v.left) | (bits.aboveFour & v.left))) != 0;
}

// One row of a pass: the row, and the rows above and below it (null beyond
// the image), as they lie in the pixel block.
struct PassRow {
    uint8_t* above;
    uint8_t* row;
    uint8_t* below;
    int width;
};

// Blocks of 64 columns with up to this many visits are lowered visit by
// visit, each visit lowering its three pixels in each row, across the
// block's edges too; the others by vectors, each block lowering only its own
// columns, for its visits and those of the columns beside them in blocks
// lowered so too.
inline constexpr int FewVisits = 3;

inline bool FewIn(uint64_t visited) {
    return std::popcount(visited) <= FewVisits;
}

// Column j as a visit beside it lowers it.
inline void LowerBeside(const PassRow& pass, int j) {
    if (pass.above != nullptr) {
        pass.above[j] = DarkenPixel(pass.above[j], InkDiagonalDarkening);
    }
    if (pass.below != nullptr) {
        pass.below[j] = DarkenPixel(pass.below[j], InkDiagonalDarkening);
    }
    pass.row[j] = DarkenPixel(pass.row[j], InkEdgeDarkening);
}

// Lowers the three rows at the given columns of the 64 from start, one by one
// (for rows narrower than the vectors).
inline void LowerEach(const PassRow& pass, int start, const Visits& v) {
    for (uint64_t columns = v.visited | v.left | v.right; columns != 0; columns &= columns - 1) {
        const int k = std::countr_zero(columns);
        const auto at = [k](uint64_t bits) { return static_cast<int>(bits >> k & 1U); };
        const auto amount = static_cast<uint8_t>(InkEdgeDarkening * at(v.visited) +
                                                 InkDiagonalDarkening * (at(v.left) + at(v.right)));
        const int j = start + k;
        if (pass.above != nullptr) {
            pass.above[j] = DarkenPixel(pass.above[j], amount);
        }
        if (pass.below != nullptr) {
            pass.below[j] = DarkenPixel(pass.below[j], amount);
        }
        pass.row[j] = DarkenPixel(pass.row[j], static_cast<uint8_t>(2 * amount));
    }
}

}  // namespace InkVisits
