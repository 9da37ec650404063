#pragma once
// The moving drops of "sailer && bouncer": one circles the picture's middle,
// the other bounces between the walls. Each call gives the place of the
// frame's drop and moves on; all coordinates are 16-bit and wrap.

#include <cstdint>

#include "water/SceneDrops.h"

struct DropPlace {
    int16_t x = 0;
    int16_t y = 0;
    bool operator==(const DropPlace&) const = default;
};

// Circles (cx, cy) through the corner, one table step of 8 a frame. The sine
// and cosine tables must be filled.
class SailerPath {
public:
    SailerPath(int16_t cx, int16_t cy, SceneDrops::DropCorner corner)
        : cx_(cx), cy_(cy), corner_(corner) {}
    DropPlace Next();

private:
    int16_t cx_;
    int16_t cy_;
    SceneDrops::DropCorner corner_;
    int16_t angle_ = 0;  // a table index before masking
};

// Starts at (4, 4) moving by (4, 3); stamped where it stands, then moved. It
// turns only after overshooting a wall by one step.
class BouncerPath {
public:
    explicit BouncerPath(SceneDrops::BouncerWalls walls) : walls_(walls) {}
    DropPlace Next();

private:
    SceneDrops::BouncerWalls walls_;
    int16_t x_ = 4;
    int16_t y_ = 4;
    int16_t vx_ = 4;
    int16_t vy_ = 3;
};

// The scene's drops: the pool pressed once in the middle of a picture of the
// given size, then each frame the sailer's and the bouncer's into page
// CurrentPage.
class PlayWaterDrops {
public:
    PlayWaterDrops(int pictureWidth, int pictureHeight);
    void operator()();

private:
    SailerPath sailer_;
    BouncerPath bouncer_;
};
