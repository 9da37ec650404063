#pragma once
// One frame of a water scene, the same in the window and the benchmarks.

#include <utility>

#include "core/FrameChanges.h"
#include "core/TDIB.h"
#include "water/HeightField.h"
#include "water/PropagateRipples.h"
#include "water/RenderWaterTiles.h"

// The scene's drops into page CurrentPage, the wave step into page NextPage
// (over the tiles where the water moves),
// the picture seen through that page drawn into image (what it changed told
// to `drawn`), then the pages exchanged.
// The image is a TDIB or colour planes.
template <typename Drops, typename Image>
void WaterSceneFrame(Drops&& drops, RippleNeighbourhood neighbourhood, const Image& picture,
                     Image& image, FrameChanges& drawn) {
    drops();
    PropagateRipplesWhereMoving(neighbourhood);
    RenderWaterInTiles(picture, image, drawn);
    std::swap(CurrentPage, NextPage);
}
