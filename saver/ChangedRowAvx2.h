#pragma once
// The row pass of the changed blocks for processors with AVX2
// (ChangedRowAvx2.cpp); called only where CanRun(CodeForm::Avx2).

#include <cstdint>

#include "core/Avx2Target.h"
#include "core/PixelRect.h"

// Of row y's columns from `from` on, in tiles of tileWidth (a multiple of
// 16) with `from` a tile's first column: takes the differing bytes of each
// 32 up to `to` into the bounds of their tiles (changes, a tile's rectangle
// at its number) and the 32 into `shown`. Returns the column it stopped at,
// the first after the last whole 32, for the plain pass to go on from.
VORLUME_AVX2 int TakeChangedRowAvx2(const uint8_t* now, uint8_t* shown, int from, int to,
                                    int tileWidth, int y, PixelRect* changes);
