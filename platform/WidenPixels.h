#pragma once
// Eight-bit pixels widened to the 32-bit form 0xAARRGGBB that screens take
// (Qt's RGB32, an X server's 24-bit TrueColor visual): no Qt, no X.

#include <array>
#include <cstddef>
#include <cstdint>

// Grey g becomes 0xFFgggggg.
void WidenGreyRow(const uint8_t* in, uint32_t* out, std::size_t width);

// The same into memory that another process reads next, such as an X
// server's shared segment: the stores bypass this processor's caches, so
// they neither fetch the lines first nor leave them to be fetched back from
// here. Call FinishStreamedRows once the rows are written, before the other
// side is told of them.
void StreamGreyRow(const uint8_t* in, uint32_t* out, std::size_t width);
void FinishStreamedRows();

// Each value through a 256-entry table of 32-bit colours.
void WidenIndexedRow(const uint8_t* in, uint32_t* out, std::size_t width,
                     const std::array<uint32_t, 256>& colours);
