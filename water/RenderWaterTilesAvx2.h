#pragma once
// The water's tiles for processors with AVX2 (RenderWaterTilesAvx2.cpp):
// the steepest slope of a tile, bit-identical to the plain form; called only
// where CanRun(CodeForm::Avx2).

#include <cstdint>

#include "core/Avx2Target.h"

// The largest of d + offset, as unsigned 16-bit numbers, over the slopes d
// across and down of 16 rows from `top` of columns [left, right) of a page
// whose columns hold `rows` cells each; column x + 1 and row top + 16 are read.
VORLUME_AVX2 uint16_t SteepestOfTileAvx2(const int16_t* cells, int rows, int left, int right,
                                         int top, uint16_t offset);
