// The water scenes run until the window is closed; the mouse stirs the water
// at any time, with or without a scene.

#include "app/BuildVariant.h"
#include "app/TfrmVorlume.h"
#include "core/LookupTables.h"
#include "platform/TDXDraw.h"
#include "water/HeightField.h"
#include "water/PropagateRipples.h"
#include "water/RenderWater.h"
#include "water/SceneDrops.h"

using namespace SceneDrops;

namespace {

// Sums of the scenes' 16-bit coordinates wrap like the values they hold.
int16_t Add16(int16_t a, int16_t b) {
    return static_cast<int16_t>(a + b);
}

}  // namespace

// Every scene: size the working image from the display area, start from
// whatever surface is there, and run until a close stops it.
template <typename Drops>
void TfrmVorlume::RunWaterScene(Drops&& dropsOfFrame) {
    TDIB& image = DXDIB1.DIB;
    do {
        dropsOfFrame();
        PropagateRipples(build_.neighbourhood);
        RenderWater(Background.DIB, image);
        std::swap(CurrentPage, NextPage);
    } while (!EndFrame());
}

void TfrmVorlume::StartWaterScene() {
    StartEffectRun();
    DXDIB1.DIB.SetSize(DXDraw1->DisplayWidth(), DXDraw1->DisplayHeight(), 8);
    CurrentPage = 0;
    NextPage = 1;
}

void TfrmVorlume::WaterClick(QObject*) {
    StartWaterScene();
    RunWaterScene([] {});
}

void TfrmVorlume::RainClick(QObject*) {
    StartWaterScene();
    RunWaterScene(StampRainDrop);
}

void TfrmVorlume::PlayWaterClick(QObject*) {
    StartWaterScene();
    const auto cx = static_cast<int16_t>(Background.DIB.Width() / 2);
    const auto cy = static_cast<int16_t>(Background.DIB.Height() / 2);
    int16_t h = 0;
    int16_t bx = 4;
    int16_t by = 4;
    int16_t vx = 4;
    int16_t vy = 3;
    StampDrop(cx, cy, PoolRadius, PoolStrength);

    RunWaterScene([&] {
        // The sailer circles the middle, one table step of 8 per frame.
        const int k = h & AngleMask;
        const double s = SinTable[k];
        const double c = CosTable[k];
        const double u = SailerOrbitCorner - cx;
        const double v = SailerOrbitCorner - cy;
        const auto sailerX = Add16(cx, static_cast<int16_t>(static_cast<int32_t>(u * s + v * c)));
        const auto sailerY = Add16(cy, static_cast<int16_t>(static_cast<int32_t>(u * c - v * s)));
        h = Add16(h, SailerAngleStep);
        StampDrop(sailerX, sailerY, SailerRadius, SailerStrength);

        // The bouncer is stamped where it stood, then moves; it turns only
        // after overshooting a wall by one step.
        StampDrop(bx, by, SailerRadius, SailerStrength);
        bx = Add16(bx, vx);
        by = Add16(by, vy);
        if (bx < BouncerLow || bx > BouncerRight) vx = static_cast<int16_t>(-vx);
        if (by < BouncerLow || by > BouncerBottom) vy = static_cast<int16_t>(-vy);
    });
}

void TfrmVorlume::DXDraw1MouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y) {
    StampDrop(X, Y, MouseDownRadius, MouseDownStrength);
}

void TfrmVorlume::DXDraw1MouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y) {
    if (X > 0 && X < MoveAreaWidth && Y > 0 && Y < MoveAreaHeight) {
        StampDrop(X, Y, build_.mouseMoveDropRadius, MouseMoveStrength);
    }
}
