#pragma once
// vorlume-saver on a Wayland compositor: on one output's layer, or on every
// output's, each by a process of its own.

#include <cstdint>
#include <string>
#include <vector>

#include "saver/SaverOptions.h"

struct BuildVariant;

// Returns the program's exit status; throws SaverUsageError and WaylandError
// with one line.
int ShowOnWayland(const BuildVariant& build, const SaverOptions& options,
                  const std::vector<std::string>& arguments, uint32_t seed);
