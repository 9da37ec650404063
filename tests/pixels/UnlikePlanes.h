#pragma once
// Colour pictures whose three planes differ everywhere, so that a colour form
// that mixed up its planes, or gave one plane's result to all, shows; and the
// grey images a colour result is compared with, plane by plane.

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "core/ColourPlanes.h"
#include "core/TDIB.h"
#include "tools/StoredImages.h"

// Every byte of the block, row padding included, from value(x, y) with x past
// the width in the padding.
template <typename Value>
TDIB PlaneOf(int width, int height, Value value) {
    TDIB plane;
    plane.SetSize(width, height, 8);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = plane.ScanLine(y);
        for (int x = 0; x < plane.WidthBytes(); ++x) {
            row[x] = static_cast<uint8_t>(value(x, y));
        }
    }
    return plane;
}

// The stored picture, repeated to fill any size.
inline int StoredPictureAt(int x, int y) {
    static const std::vector<uint8_t> picture = StoredImages::MakePicturePixels();
    return picture[static_cast<std::size_t>(y % StoredImages::PictureHeight) *
                       StoredImages::PictureWidth +
                   static_cast<std::size_t>(x % StoredImages::PictureWidth)];
}

// Red the stored picture, green its inverse, blue noise from the seed.
inline ColourPlanes UnlikePlanes(int width, int height, unsigned seed = 1) {
    std::mt19937 random(seed);
    ColourPlanes colour;
    colour.planes = {
        PlaneOf(width, height, StoredPictureAt),
        PlaneOf(width, height, [](int x, int y) { return 255 - StoredPictureAt(x, y); }),
        PlaneOf(width, height, [&](int, int) { return random(); })};
    return colour;
}

inline TDIB CopyOf(const TDIB& image) {
    TDIB copy;
    copy.Assign(image);
    return copy;
}

inline ColourPlanes CopyOf(const ColourPlanes& colour) {
    ColourPlanes copy;
    for (std::size_t c = 0; c < ChannelCount; ++c) {
        copy.planes[c].Assign(colour.planes[c]);
    }
    return copy;
}
