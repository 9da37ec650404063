#pragma once
// Draws the water: the picture seen through page NextPage of the height field,
// each pixel taken from a place shifted by the local slope of the surface.

#include <cstdint>

#include "core/CodeForm.h"
#include "core/ColourPlanes.h"
#include "core/PixelRect.h"
#include "core/TDIB.h"
#include "water/Refraction.h"

// Writes target pixels (x, y) for x = 0..276 and y = 0..185 that lie inside the
// target; the rest of the target is left as it was. The picture is read
// clipped, 0 outside it. Reads the height field and WaterRefraction only.
void RenderWater(const TDIB& picture, TDIB& target);

// The same through the given refraction, in the given form, which the
// processor must be able to run.
void RenderWater(const TDIB& picture, TDIB& target, const Refraction& refraction, CodeForm form);

// The picture pixel that field position (x, y) shows: the rule every form keeps.
uint8_t RefractedPixel(const TDIB& picture, const Refraction& refraction, int x, int y);

// The colour form: channel c of the target is exactly what RenderWater draws
// from plane c, each pixel's refracted position worked out once for all three
// planes. Writes and reads as the grey form does. EDIBError, before any pixel
// is written, when the planes of the picture or of the target differ in size.
void RenderWater(const ColourPlanes& picture, ColourPlanes& target);
void RenderWater(const ColourPlanes& picture, ColourPlanes& target, const Refraction& refraction,
                 CodeForm form);

// The pixels RenderWater draws into a target of this size, given the field.
PixelRect DrawnArea(int targetWidth, int targetHeight);

// The rule over a part of what RenderWater draws, pixel by pixel: the same
// pixels as RenderWater gives there. The rectangle lies inside DrawnArea.
void RenderWaterRect(const TDIB& picture, TDIB& target, const Refraction& refraction,
                     const PixelRect& rect);
void RenderWaterRect(const ColourPlanes& picture, ColourPlanes& target,
                     const Refraction& refraction, const PixelRect& rect);

// The picture position that field position (x, y) shows, which may lie
// outside the picture.
struct RefractedPosition {
    int u;
    int v;
};
RefractedPosition RefractedSource(const Refraction& refraction, int x, int y);
