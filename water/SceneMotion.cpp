/*
 * Moves two drops along their paths, one step a frame. PlayWaterDrops stamps the pool on
 * construction, so creating one already changes the surface; each call then stamps the sailer's
 * place and the bouncer's.
 */
#include "water/SceneMotion.h"

#include "core/LookupTables.h"
#include "water/HeightField.h"
#include "water/SceneDrops.h"

using namespace SceneDrops;

namespace {

// Sums of the scenes' 16-bit coordinates wrap like the values they hold.
int16_t Add16(int16_t a, int16_t b) {
    return static_cast<int16_t>(a + b);
}

}  // namespace

DropPlace SailerPath::Next() {
    // The mask keeps the index inside the tables even after the angle wraps to negative.
    const int k = angle_ & AngleMask;
    const double s = SinTable[k];
    const double c = CosTable[k];
    // (u, v) is the corner seen from the middle; with s = 0 and c = 1 the window's (-58, -12) puts
    // the drop at (138 - 12, 92 - 58) = (126, 34).
    const double u = corner_.x - cx_;
    const double v = corner_.y - cy_;
    // Truncated toward zero, then cut to 16 bits.
    const DropPlace place{Add16(cx_, static_cast<int16_t>(static_cast<int32_t>(u * s + v * c))),
                          Add16(cy_, static_cast<int16_t>(static_cast<int32_t>(u * c - v * s)))};
    angle_ = Add16(angle_, SailerAngleStep);
    return place;
}

DropPlace BouncerPath::Next() {
    const DropPlace place{x_, y_};
    x_ = Add16(x_, vx_);
    y_ = Add16(y_, vy_);
    // The place is not clamped: in the window x reaches 276, turns, and is back at 272 a frame
    // later.
    if (x_ < walls_.low || x_ > walls_.right) {
        vx_ = static_cast<int16_t>(-vx_);
    }
    if (y_ < walls_.low || y_ > walls_.bottom) {
        vy_ = static_cast<int16_t>(-vy_);
    }
    return place;
}

PlayWaterDrops::PlayWaterDrops(int pictureWidth, int pictureHeight)
    : sailer_(static_cast<int16_t>(pictureWidth / 2), static_cast<int16_t>(pictureHeight / 2),
              SailerCornerFor(pictureWidth, pictureHeight)),
      bouncer_(BouncerWallsFor(pictureWidth, pictureHeight)) {
    StampDrop(static_cast<int16_t>(pictureWidth / 2), static_cast<int16_t>(pictureHeight / 2),
              PoolRadius, PoolStrength);
}

void PlayWaterDrops::operator()() {
    const DropPlace sailer = sailer_.Next();
    StampDrop(sailer.x, sailer.y, SailerRadius, SailerStrength);
    const DropPlace bouncer = bouncer_.Next();
    StampDrop(bouncer.x, bouncer.y, SailerRadius, SailerStrength);
}
