#pragma once
// A colour picture as three 8-bit planes of one size, red, green and blue:
// every effect's colour form applies the grey rule to each plane, so that a
// colour frame's channel c is exactly the grey frame of plane c.

#include <array>
#include <cstddef>

#include "core/TDIB.h"

enum class Channel : std::size_t { Red = 0, Green = 1, Blue = 2 };
inline constexpr std::size_t ChannelCount = 3;

struct ColourPlanes {
    std::array<TDIB, ChannelCount> planes;  // red, green, blue

    TDIB& operator[](Channel c) { return planes[static_cast<std::size_t>(c)]; }
    const TDIB& operator[](Channel c) const { return planes[static_cast<std::size_t>(c)]; }

    int Width() const { return planes[0].Width(); }
    int Height() const { return planes[0].Height(); }
    bool Empty() const { return planes[0].Empty(); }

    // Every plane 8-bit of this size; new pixel blocks cleared to 0.
    void SetSize(int width, int height) {
        for (TDIB& plane : planes) {
            plane.SetSize(width, height, 8);
        }
    }
};
