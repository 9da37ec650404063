#pragma once
// The water drawn tile by tile, exactly as RenderWater draws it: where the
// surface is too gentle to shift any pixel (still water, and the faint ends of
// ripples) a tile shows the picture itself, copied rather than sampled, and
// not even copied when the target already shows it there. On a large picture
// with a few rings of rain that leaves little to draw.

#include "core/CodeForm.h"
#include "core/ColourPlanes.h"
#include "core/FrameChanges.h"
#include "core/TDIB.h"
#include "water/Refraction.h"
#include "water/RenderWater.h"

// Tiles of this many pixels a side, from the target's top-left corner.
inline constexpr int WaterTileSide = 16;

// The same pixels as RenderWater(picture, target); `drawn` is told what the
// drawing changed, in the water's tiles (its memory kept from frame to frame).
void RenderWaterInTiles(const TDIB& picture, TDIB& target, FrameChanges& drawn);
void RenderWaterInTiles(const ColourPlanes& picture, ColourPlanes& target, FrameChanges& drawn);
// Through the given refraction.
void RenderWaterInTiles(const TDIB& picture, TDIB& target, const Refraction& refraction,
                        FrameChanges& drawn);
void RenderWaterInTiles(const ColourPlanes& picture, ColourPlanes& target,
                        const Refraction& refraction, FrameChanges& drawn);

// Whether no pixel of the tile, which lies inside DrawnArea and whose pixels
// have their right and lower neighbours inside the field, is shifted by the
// surface of page NextPage: every slope across and down of a magnitude below
// `below`. In the given form, which the processor must be able to run.
bool TileUnshifted(const PixelRect& tile, int below, CodeForm form);

// The largest slope magnitude plus one that shifts no pixel through the
// refraction (0 when even a level surface shifts).
int UnshiftedBelow(const Refraction& refraction);
