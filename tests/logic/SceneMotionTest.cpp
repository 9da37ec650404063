// The moving drops of "sailer && bouncer", without a window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/BuildTables.h"
#include "core/PictureSize.h"
#include "water/SceneDrops.h"
#include "water/SceneMotion.h"

using namespace SceneDrops;

TEST(SceneMotion, SailerCirclesTheMiddleThroughTheCornerAndComesRoundAfter64Frames) {
    BuildTables();
    const int16_t cx = PictureWidth / 2;   // 138
    const int16_t cy = PictureHeight / 2;  // 92
    SailerPath sailer(cx, cy, SailerCornerFor(PictureWidth, PictureHeight));
    std::vector<DropPlace> places;
    for (int i = 0; i <= 64; ++i) {
        places.push_back(sailer.Next());
    }
    // At angle 0 the corner's offset (80 - cx, 80 - cy) comes out with its
    // coordinates exchanged: x moves by 80 - cy, y by 80 - cx.
    EXPECT_EQ(places[0], (DropPlace{cx + 80 - cy, cy + 80 - cx}));
    // 64 steps of 8 make 512, which the table index wraps to 0.
    EXPECT_EQ(places[64], places[0]);
    EXPECT_NE(places[32], places[0]);
    // Every place keeps about the corner's distance from the middle.
    const double radius = std::hypot(80.0 - cx, 80.0 - cy);
    for (const DropPlace& p : places) {
        EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), radius, 1.5) << p.x << ", " << p.y;
    }
}

TEST(SceneMotion, BouncerTurnsOnlyAfterOvershootingAWallByOneStep) {
    const BouncerWalls walls = BouncerWallsFor(PictureWidth, PictureHeight);
    BouncerPath bouncer(walls);
    EXPECT_EQ(bouncer.Next(), (DropPlace{4, 4}));  // stamped where it starts
    EXPECT_EQ(bouncer.Next(), (DropPlace{8, 7}));
    int16_t lowX = 4;
    int16_t highX = 4;
    int16_t lowY = 4;
    int16_t highY = 4;
    for (int i = 0; i < 5000; ++i) {
        const DropPlace p = bouncer.Next();
        lowX = std::min(lowX, p.x);
        highX = std::max(highX, p.x);
        lowY = std::min(lowY, p.y);
        highY = std::max(highY, p.y);
    }
    // Steps of 4 across and 3 down: one step beyond each wall, never more.
    EXPECT_EQ(highX, walls.right + 4);
    EXPECT_EQ(lowX, walls.low - 4);
    EXPECT_EQ(highY, walls.bottom + 3);
    EXPECT_EQ(lowY, walls.low - 3);
}
