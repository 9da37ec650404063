#pragma once
// The check every colour routine makes before it touches a pixel: the frame
// rules work out one position per pixel and read or write it in all three
// planes, which is only safe when the planes share one geometry.

#include "core/ColourPlanes.h"

// EDIBError unless the green and blue planes have the red plane's width and
// height (every image has 8 bits per pixel), e.g. "The working image's blue plane is
// 300 x 200, not its red plane's 276 x 185". Three empty planes are alike.
void RequireLikePlanes(const ColourPlanes& planes, const char* role);
