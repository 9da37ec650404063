#pragma once
// The show on every Wayland output: a player process for each output there
// is, started as an output appears and stopped as it goes; the rest play on.

#include <string>
#include <vector>

#include "saver/SaverOptions.h"

// arguments: the program's own (without its name), which each player gets
// with its --output. Returns the program's exit status: 0 at a signal, or
// when the overlay's input ended a player; a player's failure otherwise.
// Throws SaverUsageError and WaylandError with one line.
int FollowOutputs(const SaverOptions& options, const std::vector<std::string>& arguments);
