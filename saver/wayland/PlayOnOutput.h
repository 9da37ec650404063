#pragma once
// The show on one Wayland output: the effects one after another on the
// output's layer, each for its cycle, until a signal, the overlay's input,
// or the surface's end.

#include <cstdint>

#include "saver/SaverOptions.h"

struct BuildVariant;

// Plays on the output options.output names; returns the program's exit
// status. Throws SaverUsageError and WaylandError with one line.
int PlayOnOutput(const BuildVariant& build, const SaverOptions& options, uint32_t seed);
