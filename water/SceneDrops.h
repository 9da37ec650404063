#pragma once
// The drops the water scenes and the pointer press into the surface: where,
// how wide and how deep. Shared by the scenes and the benchmarks.

#include <cstdint>

#include "core/PictureSize.h"

namespace SceneDrops {

// Rain: one drop a frame at a random place in the area.
inline constexpr int32_t RainRadius = 10;
inline constexpr int16_t RainStrength = 25;
inline constexpr int32_t RainLeft = 40;
inline constexpr uint32_t RainColumns = 236;
inline constexpr int32_t RainTop = 40;
inline constexpr uint32_t RainRows = 145;

// "sailer && bouncer": a large dimple pressed at the start, then two moving drops.
inline constexpr int32_t PoolRadius = 40;
inline constexpr int16_t PoolStrength = -100;
inline constexpr int32_t SailerRadius = 4;  // both moving drops
inline constexpr int16_t SailerStrength = -500;
inline constexpr int16_t SailerOrbitCorner = 80;  // (80, 80) sets the circle's radius
inline constexpr int16_t SailerAngleStep = 8;
inline constexpr int16_t BouncerLow = 4;
inline constexpr int16_t BouncerRight = 272;
inline constexpr int16_t BouncerBottom = 181;

// The pointer: a wide, shallow drop where a button is pressed, a narrow, deep
// one (of the build's radius) where it moves.
inline constexpr int32_t MouseDownRadius = 15;
inline constexpr int16_t MouseDownStrength = -4;
inline constexpr int16_t MouseMoveStrength = -64;
// Moves count only strictly inside the picture's extent.
inline constexpr int MoveAreaWidth = PictureWidth;
inline constexpr int MoveAreaHeight = PictureHeight;

}  // namespace SceneDrops

// The next drop of rain: x drawn from the random source before y, then
// pressed into page CurrentPage.
void StampRainDrop();
