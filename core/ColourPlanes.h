#pragma once
// A colour picture as three 8-bit planes of one size, red, green and blue:
// every effect's colour form applies the grey rule to each plane, so that a
// colour frame's channel c is exactly the grey frame of plane c.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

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

// The planes of either kind of picture: a grey image is its one plane.
inline std::span<const TDIB> PlanesOf(const TDIB& image) {
    return {&image, 1};
}
inline std::span<TDIB> PlanesOf(TDIB& image) {
    return {&image, 1};
}
inline std::span<const TDIB> PlanesOf(const ColourPlanes& image) {
    return image.planes;
}
inline std::span<TDIB> PlanesOf(ColourPlanes& image) {
    return image.planes;
}

// The generations of a picture's planes (TDIB::Generation), 0 beyond its
// planes: equal exactly while no plane has been written.
template <typename Image>
std::array<uint64_t, ChannelCount> PlaneGenerations(const Image& image) {
    std::array<uint64_t, ChannelCount> generations{};
    const std::span<const TDIB> planes = PlanesOf(image);
    for (std::size_t c = 0; c < planes.size(); ++c) {
        generations[c] = planes[c].Generation();
    }
    return generations;
}
