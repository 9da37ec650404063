#pragma once
// The wave step's rule, cell by cell, shared by the full step and the step
// over the moving tiles.
//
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

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "water/HeightField.h"

namespace RippleRule {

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

// Each cell depends only on the page being read and its own older height, so
// any order gives the same surface; columns outer walks adjacent heights. The
// two pages always differ while water runs: saying so (restrict) lets the
// compiler turn the inner loops into vector instructions.
struct Pages {
    const int16_t* now;
    int16_t* next;
    int columns;
    int rows;

    [[nodiscard]] const int16_t* Now(int x) const {
        return now + static_cast<std::ptrdiff_t>(x) * rows;
    }
    [[nodiscard]] int16_t* Next(int x) const {
        return next + static_cast<std::ptrdiff_t>(x) * rows;
    }
};

// Cells y0 .. y0 + count - 1 of one column, from the columns beside it to the
// left and right and its own. Parameters, so that the compiler takes them as
// restrict; a count known when compiling, so that it makes vector code of
// them at -O2 as well.
template <int count>
inline void TwelveCells(const int16_t* __restrict l2, const int16_t* __restrict l1,
                        const int16_t* __restrict c, const int16_t* __restrict r1,
                        const int16_t* __restrict r2, int16_t* __restrict next, int y0) {
    for (int k = 0; k < count; ++k) {
        const int y = y0 + k;
        const int32_t sum = l1[y] + l2[y] + r1[y] + r2[y] + c[y - 1] + c[y - 2] + c[y + 1] +
                            c[y + 2] + l1[y - 1] + r1[y - 1] + l1[y + 1] + r1[y + 1];
        next[y] = NextHeight(sum / 6, next[y]);  // '/' truncates toward zero
    }
}

template <int count>
inline void FourCells(const int16_t* __restrict l1, const int16_t* __restrict c,
                      const int16_t* __restrict r1, int16_t* __restrict next, int y0) {
    for (int k = 0; k < count; ++k) {
        const int y = y0 + k;
        const int32_t sum = l1[y] + r1[y] + c[y - 1] + c[y + 1];
        next[y] = NextHeight(sum / 2, next[y]);  // '/' truncates toward zero
    }
}

// Rows first to last of a column, 16 at a time, then one by one.
constexpr int Run = 16;

template <typename Cells>
inline void ColumnRows(int first, int last, Cells cells) {
    int y = first;
    for (; y + Run <= last + 1; y += Run) {
        cells(std::integral_constant<int, Run>{}, y);
    }
    for (; y <= last; ++y) {
        cells(std::integral_constant<int, 1>{}, y);
    }
}

// Rows first..last of column x of pages.next, by the twelve neighbours / 6.
inline void TwelveColumn(const Pages& pages, int x, int first, int last) {
    ColumnRows(first, last, [&](auto count, int y) {
        TwelveCells<count()>(pages.Now(x - 2), pages.Now(x - 1), pages.Now(x), pages.Now(x + 1),
                             pages.Now(x + 2), pages.Next(x), y);
    });
}

// Rows first..last of column x of pages.next, by the four neighbours / 2.
inline void FourColumn(const Pages& pages, int x, int first, int last) {
    ColumnRows(first, last, [&](auto count, int y) {
        FourCells<count()>(pages.Now(x - 1), pages.Now(x), pages.Now(x + 1), pages.Next(x), y);
    });
}

}  // namespace RippleRule
