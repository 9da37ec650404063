#pragma once
// Colour pictures whose three planes are unlike everywhere, so that a channel
// drawn from the wrong plane, or a position worked out for one plane and not
// the others, shows: red is the stored picture, green its inverse, blue noise.
// Away from the stored picture's size red is a hashed picture instead.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>

#include "SameBlock.h"
#include "app/BuildVariant.h"
#include "core/ColourPlanes.h"
#include "core/DibReader.h"
#include "core/TDIB.h"

inline TDIB StoredOrHashedPicture(int width, int height) {
    TDIB picture;
    LoadPackedDib(FirstBuild.picture, sizeof FirstBuild.picture, picture);
    if (picture.Width() == width && picture.Height() == height) {
        return picture;
    }
    picture.SetSize(width, height, 8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.SetPixel(x, y, 1 + (x * 37 + y * 101) % 255);
        }
    }
    return picture;
}

// Every byte of every plane's block is set, row padding included, so that a
// stray write shows in the padding as well.
inline ColourPlanes UnlikePlanes(int width, int height, uint32_t seed = 1) {
    ColourPlanes planes;
    planes[Channel::Red] = StoredOrHashedPicture(width, height);
    planes[Channel::Green].Assign(planes[Channel::Red]);
    planes[Channel::Blue].SetSize(width, height, 8);
    std::mt19937 random(seed);
    TDIB& green = planes[Channel::Green];
    TDIB& blue = planes[Channel::Blue];
    for (std::size_t k = 0; k < green.Size(); ++k) {
        green.PBits()[k] = static_cast<uint8_t>(255 - green.PBits()[k]);
        blue.PBits()[k] = static_cast<uint8_t>(random());
    }
    return planes;
}

// Three planes of independent noise, padding included: a working image to
// draw into, whose every value, small ones too, meets the decay.
inline ColourPlanes NoisePlanes(int width, int height, uint32_t seed) {
    ColourPlanes planes;
    planes.SetSize(width, height);
    std::mt19937 random(seed);
    for (TDIB& plane : planes.planes) {
        for (std::size_t k = 0; k < plane.Size(); ++k) {
            plane.PBits()[k] = static_cast<uint8_t>(random());
        }
    }
    return planes;
}

inline const char* NameOf(Channel c) {
    return c == Channel::Red ? "red" : c == Channel::Green ? "green" : "blue";
}

inline constexpr Channel Channels[] = {Channel::Red, Channel::Green, Channel::Blue};

// Whether every plane's block equals the other's, byte for byte; the first
// plane that differs is named.
inline testing::AssertionResult SamePlanes(const ColourPlanes& a, const ColourPlanes& b) {
    for (Channel c : Channels) {
        if (!SameBlock(a[c], b[c])) {
            return testing::AssertionFailure() << "the " << NameOf(c) << " planes differ";
        }
    }
    return testing::AssertionSuccess();
}
