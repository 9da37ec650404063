#pragma once
// The drops the water scenes and the pointer press into the surface: where,
// how wide and how deep. Shared by the scenes and the benchmarks. Radii and
// strengths are in pixels whatever the picture; the places where drops fall
// follow the picture's size, and the window's picture (276 x 185) gives the
// numbers its rules were written with.

#include <cstdint>

#include "core/PictureSize.h"

namespace SceneDrops {

// Rain: one drop a frame at a random place in the area.
inline constexpr int32_t RainRadius = 10;
inline constexpr int16_t RainStrength = 25;

// The rain falls right of and below a margin: 40 of the window's 276 columns
// and 40 of its 185 rows, the same share of any picture, rounded.
struct RainArea {
    int32_t left;
    uint32_t columns;
    int32_t top;
    uint32_t rows;
    bool operator==(const RainArea&) const = default;
};
RainArea RainAreaFor(int pictureWidth, int pictureHeight);

// "sailer && bouncer": a large dimple pressed at the start, then two moving drops.
inline constexpr int32_t PoolRadius = 40;
inline constexpr int16_t PoolStrength = -100;
inline constexpr int32_t SailerRadius = 4;  // both moving drops
inline constexpr int16_t SailerStrength = -500;
inline constexpr int16_t SailerAngleStep = 8;
// The sailer circles the middle through a corner that sits at (80, 80) in the
// window's picture: 80 / 276 of the width across and 80 / 185 of the height
// down, rounded, so the circle grows with the picture.
struct DropCorner {
    int16_t x;
    int16_t y;
    bool operator==(const DropCorner&) const = default;
};
DropCorner SailerCornerFor(int pictureWidth, int pictureHeight);
// The bouncer turns at walls 4 pixels inside the picture's edges: 4, 272 and
// 181 in the window's.
inline constexpr int16_t BouncerInset = 4;
struct BouncerWalls {
    int16_t low;
    int16_t right;
    int16_t bottom;
    bool operator==(const BouncerWalls&) const = default;
};
BouncerWalls BouncerWallsFor(int pictureWidth, int pictureHeight);

// The pointer: a wide, shallow drop where a button is pressed, a narrow, deep
// one (of the build's radius) where it moves. Moves count only strictly
// inside the picture's extent.
inline constexpr int32_t MouseDownRadius = 15;
inline constexpr int16_t MouseDownStrength = -4;
inline constexpr int16_t MouseMoveStrength = -64;

}  // namespace SceneDrops

// Rain on a picture of the given size: each call draws the next drop, x from
// the random source before y, and presses it into page CurrentPage.
class RainDrops {
public:
    RainDrops(int pictureWidth, int pictureHeight)
        : area_(SceneDrops::RainAreaFor(pictureWidth, pictureHeight)) {}
    void operator()() const;

private:
    SceneDrops::RainArea area_;
};

// The next drop of rain on the window's picture.
void StampRainDrop();
