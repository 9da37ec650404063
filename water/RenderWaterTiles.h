#pragma once
// The water drawn tile by tile, exactly as RenderWater draws it: where the
// surface is too gentle to shift any pixel (still water, and the faint ends of
// ripples) a tile shows the picture itself, copied rather than sampled, and
// not even copied when the target already shows it there. On a large picture
// with a few rings of rain that leaves little to draw.

#include <array>
#include <cstdint>
#include <vector>

#include "core/CodeForm.h"
#include "core/ColourPlanes.h"
#include "core/TDIB.h"
#include "water/Refraction.h"
#include "water/RenderWater.h"

// Tiles of this many pixels a side, from the target's top-left corner.
inline constexpr int WaterTileSide = 16;

// The same pixels as RenderWater(picture, target).
void RenderWaterInTiles(const TDIB& picture, TDIB& target);
void RenderWaterInTiles(const ColourPlanes& picture, ColourPlanes& target);
// Through the given refraction.
void RenderWaterInTiles(const TDIB& picture, TDIB& target, const Refraction& refraction);
void RenderWaterInTiles(const ColourPlanes& picture, ColourPlanes& target,
                        const Refraction& refraction);

// What the last drawing changed, for a display that compares frames: a
// target whose planes hold the generations `after` differs from its content
// at generations `before` only in the tiles marked written.
struct WaterTilesDrawn {
    int planes = 0;
    std::array<uint64_t, ChannelCount> before{};
    std::array<uint64_t, ChannelCount> after{};
    int width = 0;  // the target's size
    int height = 0;
    int across = 0;  // tiles a row, over the whole target
    int down = 0;
    std::vector<uint8_t> written;  // row of tiles by row, 1 where written
    // Where known, of each tile (as `written`): the smallest rectangle that
    // holds its pixels whose value changed, in the target; empty where none did.
    bool changesKnown = false;
    std::vector<PixelRect> changed;
};
const WaterTilesDrawn& LastWaterTilesDrawn();

// Whether no pixel of the tile, which lies inside DrawnArea and whose pixels
// have their right and lower neighbours inside the field, is shifted by the
// surface of page NextPage: every slope across and down of a magnitude below
// `below`. In the given form, which the processor must be able to run.
bool TileUnshifted(const PixelRect& tile, int below, CodeForm form);

// The largest slope magnitude plus one that shifts no pixel through the
// refraction (0 when even a level surface shifts).
int UnshiftedBelow(const Refraction& refraction);
