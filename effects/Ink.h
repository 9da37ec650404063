#pragma once
// The ink blot: black spots dropped at random, then passes in which
// every dark pixel eats into itself and its eight neighbours, in place.

#include <cstdint>

#include "core/CodeForm.h"
#include "core/ColourPlanes.h"
#include "core/TDIB.h"

// The window's picture (276 x 185) takes 501 spots; a larger one as many per
// pixel, rounded, and a smaller one no fewer, so that small pictures still
// start from the same blot.
inline constexpr int InkSpots = 501;
int InkSpotsFor(int pictureWidth, int pictureHeight);
// Pixels below this (0..15) spread ink.
inline constexpr uint8_t DarkThreshold = 16;
inline constexpr uint8_t InkSelfDarkening = 8;      // the dark pixel itself
inline constexpr uint8_t InkEdgeDarkening = 4;      // left, right, upper, lower neighbour
inline constexpr uint8_t InkDiagonalDarkening = 2;  // the four diagonal neighbours

// InkSpotsFor(pictureWidth, pictureHeight) times: row y =
// RandomBelow(pictureHeight - 1), drawn first, then column x =
// RandomBelow(pictureWidth - 1); pixel (x, y) of image is set to 0 with the
// clipping pixel write. Spots never fall on the picture's last row or column.
// Draws twice as many numbers from RandomBelow as spots (1,002 for the
// window's picture) whatever the image.
void DropInkSpots(TDIB& image, int pictureWidth, int pictureHeight);

// One pass in place over the whole image, rows top to bottom and columns left
// to right, with the image's own width and height. Every pixel that reads below
// DarkThreshold when visited darkens the neighbours above (4, 2, 2), below
// (4, 2, 2), itself (8), left (4) and right (4), within the image. Returns done:
// true when no visited pixel read 1 to 15. An empty image is done at once.
bool InkPass(TDIB& image);
// The same pass in the given code form (tests and benchmarks try each).
bool InkPass(TDIB& image, CodeForm form);

// The colour forms. The spots are drawn once, the same numbers as the
// grey call, and each spot is set to 0 in every plane (clipped to each plane).
void DropInkSpots(ColourPlanes& image, int pictureWidth, int pictureHeight);
// The grey pass on every plane, each with its own width and height. Returns
// done only when no plane's pass met a pixel reading 1 to 15.
bool InkPass(ColourPlanes& image);
bool InkPass(ColourPlanes& image, CodeForm form);
