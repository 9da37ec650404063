#pragma once
// The one way the saver starts an effect: from a fresh state, on its picture,
// with its seed, until it ends or a stop is requested. No Qt, no X.

#include <cstdint>
#include <string>

#include "app/ApplicationPort.h"
#include "app/DisplayArea.h"
#include "core/ColourPlanes.h"
#include "core/TDIB.h"

struct BuildVariant;

// A picture to play on: grey, or colour when the planes are set; the build's
// stored picture when neither is.
struct PlayPicture {
    TDIB grey;
    ColourPlanes colour;
    int Width() const { return colour.Empty() ? grey.Width() : colour.Width(); }
    int Height() const { return colour.Empty() ? grey.Height() : colour.Height(); }
    bool Stored() const { return colour.Empty() && grey.Empty(); }
};

// Plays the button's effect on the picture as a newly started program of the
// build would after a click on "reset" and one on the button, its random
// source at seed. Returns when the effect ends,
// or at the first frame after the application's message processing has set
// StopRequested.
void PlayEffect(const BuildVariant& build, const std::string& button, const PlayPicture& picture,
                uint32_t seed, DisplayPort& display, ApplicationPort& application);
