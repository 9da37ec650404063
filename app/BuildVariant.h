#pragma once
// Everything that differs between the two builds of Vorlume, as data. Each
// program picks its own build in its entry (app/builds/); the code is shared.

#include <cstdint>

#include "water/HeightField.h"
#include "water/PropagateRipples.h"

struct BuildVariant {
    const char* name;  // "first" or "second"
    const char* playWaterCaption;
    RippleNeighbourhood neighbourhood;
    int32_t mouseMoveDropRadius;
    // The stored picture differs only in its header's image-size field; each
    // program embeds its own copy under this resource name.
    const char* pictureResource;
};

inline constexpr BuildVariant FirstBuild{"first", "sailer && bouncer", RippleNeighbourhood::Twelve,
                                         8, ":/vorlume/first/picture.dib"};
inline constexpr BuildVariant SecondBuild{"second", "play with water", RippleNeighbourhood::Four, 4,
                                          ":/vorlume/second/picture.dib"};
inline constexpr const BuildVariant* Builds[] = {&FirstBuild, &SecondBuild};

// The build of the program being run, defined once per program.
const BuildVariant& ThisBuild();
