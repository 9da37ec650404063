#pragma once
// Everything that differs between the two builds of Vorlume, as data. Each
// program picks its own build in its entry (app/builds/); the code is shared.

#include <cstdint>

#include "app/StoredPictures.h"
#include "water/HeightField.h"
#include "water/PropagateRipples.h"

struct BuildVariant {
    const char* name;  // "first" or "second"
    const char* playWaterCaption;
    RippleNeighbourhood neighbourhood;
    int32_t mouseMoveDropRadius;
    // The stored picture, as a packed bitmap: the builds' differ only in
    // their header's image-size field.
    const uint8_t (&picture)[StoredPictureBytes];
};

inline constexpr BuildVariant FirstBuild{"first", "sailer && bouncer", RippleNeighbourhood::Twelve,
                                         8, FirstBuildPicture};
inline constexpr BuildVariant SecondBuild{"second", "play with water", RippleNeighbourhood::Four, 4,
                                          SecondBuildPicture};
inline constexpr const BuildVariant* Builds[] = {&FirstBuild, &SecondBuild};

// The build of the program being run, defined once per program.
const BuildVariant& ThisBuild();
