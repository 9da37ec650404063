#pragma once
// A copy of a turning run's picture laid out for fast reading, kept from frame
// to frame while the picture keeps its pixels and size: a run draws all its
// frames from one picture, and making the copy costs about as much as a frame.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "effects/TurnedPixel.h"

template <typename Pixel>
struct KeptPictureCopy {
    PlaneGenerationSet generations{};
    int32_t width = 0;
    int32_t height = 0;
    std::ptrdiff_t stride = 0;
    std::vector<Pixel> pixels;

    // True, and the copy's key updated, when the copy must be made anew for
    // frame f's picture, whose planes have the generations now.
    bool Stale(const TurnFrame& f, const PlaneGenerationSet& now) {
        if (generations == now && width == f.width && height == f.height && stride == f.stride) {
            return false;
        }
        generations = now;
        width = f.width;
        height = f.height;
        stride = f.stride;
        return true;
    }
};
