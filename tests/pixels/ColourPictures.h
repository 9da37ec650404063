#pragma once
// What the colour frame tests share beyond the unlike planes: noise to draw
// into, and a comparison that names the plane that differs.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>

#include "SameBlock.h"
#include "UnlikePlanes.h"
#include "core/ColourPlanes.h"
#include "core/TDIB.h"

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
