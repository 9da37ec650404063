#pragma once
// The show on one Wayland surface: the effects one after another, each for
// its cycle, until a signal, the surface's end or the input that ends it.

#include <cstdint>

#include "saver/SaverOptions.h"

struct BuildVariant;
class PictureSource;
class SaverSurface;
class WaylandConnection;

// Plays the build's effects on the surface, each on the next of pictures;
// returns the program's exit status.
int PlayOnSurface(const BuildVariant& build, const SaverOptions& options, uint32_t seed,
                  WaylandConnection& connection, SaverSurface& surface, PictureSource& pictures);
