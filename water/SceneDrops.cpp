/*
 * Scales drop places from the window's picture to any picture size and stamps rain with them:
 * RainDrops keeps the area worked out at construction, and each call draws one place from it.
 */
#include "water/SceneDrops.h"

#include <cstdint>

#include "core/RandomBelow.h"
#include "water/HeightField.h"

namespace SceneDrops {

namespace {

// part / whole of side, rounded to the nearest whole pixel; exact for the
// window's picture, whose side is whole.
int32_t ShareOf(int side, int part, int whole) {
    // Doubling both terms adds half before the truncating division: side 100 with 40 of 276 gives
    // 8276 / 552 = 14. The 64-bit product keeps a large side from overflowing.
    return static_cast<int32_t>((int64_t{side} * part * 2 + whole) / (int64_t{whole} * 2));
}

}  // namespace

RainArea RainAreaFor(int pictureWidth, int pictureHeight) {
    const int32_t left = ShareOf(pictureWidth, 40, PictureWidth);
    const int32_t top = ShareOf(pictureHeight, 40, PictureHeight);
    return {left, static_cast<uint32_t>(pictureWidth - left), top,
            static_cast<uint32_t>(pictureHeight - top)};
}

DropCorner SailerCornerFor(int pictureWidth, int pictureHeight) {
    return {static_cast<int16_t>(ShareOf(pictureWidth, 80, PictureWidth)),
            static_cast<int16_t>(ShareOf(pictureHeight, 80, PictureHeight))};
}

BouncerWalls BouncerWallsFor(int pictureWidth, int pictureHeight) {
    return {BouncerInset, static_cast<int16_t>(pictureWidth - BouncerInset),
            static_cast<int16_t>(pictureHeight - BouncerInset)};
}

}  // namespace SceneDrops

void RainDrops::operator()() const {
    // x is drawn before y.
    const int32_t x = area_.left + static_cast<int32_t>(RandomBelow(area_.columns));
    const int32_t y = area_.top + static_cast<int32_t>(RandomBelow(area_.rows));
    StampDrop(x, y, SceneDrops::RainRadius, SceneDrops::RainStrength);
}

void StampRainDrop() {
    // Built on the first call and kept, so the area is worked out once.
    static const RainDrops windowRain(PictureWidth, PictureHeight);
    windowRain();
}
