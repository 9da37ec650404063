#pragma once
// The data the frame routines meet in the program, rebuilt the same way for
// every measurement: the stored picture, a surface of rain and images in the
// middle of an ink run.

#include <cstdint>
#include <vector>

#include "core/ColourPlanes.h"
#include "core/TDIB.h"
#include "water/HeightField.h"
#include "water/PropagateRipples.h"

// The first build's stored picture.
TDIB LoadStoredPicture();

// The picture stretched to a screen's size, nearest pixel.
TDIB Stretched(const TDIB& picture, int width, int height);

// A colour picture of the grey one's size with three unlike planes, as a
// photograph has: the grey picture, its inverse and its mirror image.
ColourPlanes ColourOf(const TDIB& grey);

// Both pages of the height field, as a water scene leaves them between frames.
struct WaterSurface {
    std::vector<int16_t> pages;  // HeightField's 2 x HeightField.PageCells() heights
    uint8_t currentPage = 0;
    uint8_t nextPage = 1;
};

// Runs "rain" for the given number of frames from still water with the random
// source at its start, as the program does from its first click: a drop of
// rain, one wave step, pages exchanged.
WaterSurface RecordRain(int frames, RippleNeighbourhood neighbourhood);
// Puts a recorded surface into HeightField and the page indices.
void Restore(const WaterSurface& surface);

// Images for an ink pass; the random source starts from its seed.
enum class InkedImage {
    NoDark,     // fade1's last frame (all 252): a pass that only looks
    FewDark,    // fade1's last frame (all 252) with the 501 spots: ink after fade1
    Picture,    // the picture itself, about one pixel in seven dark
    HalfInked,  // the picture after spots and passes until half its pixels are dark
};
TDIB MakeInkedImage(InkedImage inked, const TDIB& picture);

// Frames of rain recorded before the water is measured: by then drops have met
// and the whole surface ripples.
inline constexpr int RainFrames = 600;
