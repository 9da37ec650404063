#pragma once
// The water's tiles for processors with AVX2 (RenderWaterTilesAvx2.cpp):
// the steepest slope of a tile, bit-identical to the plain form; called only
// where CanRun(CodeForm::Avx2).

#include <cstdint>

#include "core/Avx2Target.h"

// The largest of d + offset, as unsigned 16-bit numbers, over the slopes d
// across and down of `height` rows (1 to 16) from `top` of columns
// [left, right) of a page whose columns hold `rows` cells each; column x + 1
// and row top + height are read, and so are the 16 - height rows above `top`,
// which must lie in the page (top + height >= 16).
VORLUME_AVX2 uint16_t SteepestOfTileAvx2(const int16_t* cells, int rows, int left, int right,
                                         int top, int height, uint16_t offset);
