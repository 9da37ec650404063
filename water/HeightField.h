#pragma once
// The water surface: two pages of 16-bit heights, [page][column][row], so the
// cells of one column are adjacent. One page holds the newest surface, the
// other the surface one step earlier.

#include <cstdint>

#include "core/PictureSize.h"

inline constexpr int FieldColumns = PictureWidth + 1;  // x = 0..276
inline constexpr int FieldRows = PictureHeight + 1;    // y = 0..185
inline constexpr int PageCells = FieldColumns * FieldRows;

extern int16_t HeightField[2][FieldColumns][FieldRows];
extern uint8_t CurrentPage;
extern uint8_t NextPage;

// Heights and slopes are signed 16-bit and wrap modulo 2^16; they never saturate.
constexpr int16_t Wrap16(int32_t value) {
    return static_cast<int16_t>(value);
}

// Zeroes page CurrentPage and page NextPage.
void ClearHeightField();

// Presses a disc of heights centred on (x, y) into page CurrentPage, replacing
// what was there; a disc whose bounding square would reach the outermost ring
// is refused whole.
void StampDrop(int32_t x, int32_t y, int32_t radius, int16_t strength);
