#pragma once
// Eight-bit pixels widened to the 32-bit form 0xAARRGGBB that screens take
// (Qt's RGB32, an X server's 24-bit TrueColor visual): no Qt, no X.

#include <array>
#include <cstddef>
#include <cstdint>

// Grey g becomes 0xFFgggggg.
void WidenGreyRow(const uint8_t* in, uint32_t* out, std::size_t width);

// Red r, green g and blue b of one pixel become 0xFFrrggbb: a colour
// picture's three plane rows as one row of the screen's pixels.
void WidenColourRow(const uint8_t* red, const uint8_t* green, const uint8_t* blue, uint32_t* out,
                    std::size_t width);

// Each value through a 256-entry table of 32-bit colours.
void WidenIndexedRow(const uint8_t* in, uint32_t* out, std::size_t width,
                     const std::array<uint32_t, 256>& colours);
