// The wave step: its rule, cell by cell, and the choice of the form that runs.

#include "water/PropagateRipples.h"

#include "water/HeightField.h"
#include "water/PropagateRipplesAvx2.h"
#include "water/PropagateRipplesWasm.h"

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
using ReadPage = const int16_t (*__restrict)[FieldRows];
using WritePage = int16_t (*__restrict)[FieldRows];

// Every cell at least two cells inside the field: 2..274 x 2..183.
void PropagateRipplesTwelvePlain(ReadPage now, WritePage next) {
    for (int x = 2; x <= FieldColumns - 3; ++x) {
        for (int y = 2; y <= FieldRows - 3; ++y) {
            const int32_t sum = now[x - 1][y] + now[x - 2][y] + now[x + 1][y] + now[x + 2][y] +
                                now[x][y - 1] + now[x][y - 2] + now[x][y + 1] + now[x][y + 2] +
                                now[x - 1][y - 1] + now[x + 1][y - 1] + now[x - 1][y + 1] +
                                now[x + 1][y + 1];
            next[x][y] = NextHeight(sum / 6, next[x][y]);  // '/' truncates toward zero
        }
    }
}

// Every cell inside the outermost ring: 1..275 x 1..184.
void PropagateRipplesFourPlain(ReadPage now, WritePage next) {
    for (int x = 1; x <= FieldColumns - 2; ++x) {
        for (int y = 1; y <= FieldRows - 2; ++y) {
            const int32_t sum = now[x - 1][y] + now[x + 1][y] + now[x][y - 1] + now[x][y + 1];
            next[x][y] = NextHeight(sum / 2, next[x][y]);  // '/' truncates toward zero
        }
    }
}

}  // namespace

void PropagateRipplesTwelve() {
    PropagateRipplesTwelve(BestCodeForm());
}

void PropagateRipplesFour() {
    PropagateRipplesFour(BestCodeForm());
}

void PropagateRipplesTwelve([[maybe_unused]] CodeForm form) {
#if defined(__x86_64__)
    if (form == CodeForm::Avx2) {
        PropagateRipplesTwelveAvx2();
        return;
    }
#endif
#if defined(__wasm_simd128__)
    if (form == CodeForm::WasmSimd) {
        PropagateRipplesTwelveWasm();
        return;
    }
#endif
    PropagateRipplesTwelvePlain(HeightField[CurrentPage], HeightField[NextPage]);
}

void PropagateRipplesFour([[maybe_unused]] CodeForm form) {
#if defined(__x86_64__)
    if (form == CodeForm::Avx2) {
        PropagateRipplesFourAvx2();
        return;
    }
#endif
#if defined(__wasm_simd128__)
    if (form == CodeForm::WasmSimd) {
        PropagateRipplesFourWasm();
        return;
    }
#endif
    PropagateRipplesFourPlain(HeightField[CurrentPage], HeightField[NextPage]);
}

void PropagateRipples(RippleNeighbourhood neighbourhood) {
    if (neighbourhood == RippleNeighbourhood::Twelve) {
        PropagateRipplesTwelve();
    } else {
        PropagateRipplesFour();
    }
}
