// The water scenes run until the window is closed; the mouse stirs the water
// at any time, with or without a scene.

#include "app/BuildVariant.h"
#include "app/TfrmVorlume.h"
#include "app/WithImages.h"
#include "app/WorkingImage.h"
#include "water/HeightField.h"
#include "water/SceneDrops.h"
#include "water/SceneMotion.h"
#include "water/WaterSceneFrame.h"

using namespace SceneDrops;

// Every scene: size the working image from the display area, start from
// whatever surface is there, and run until a close stops it.
template <typename Drops>
void TfrmVorlume::RunWaterScene(Drops&& dropsOfFrame) {
    ++waterScenes_;
    const struct Ended {
        int& scenes;
        ~Ended() { --scenes; }
    } ended{waterScenes_};
    WithImages([&](auto& image, const auto& picture) {
        // The water's account of each frame, in memory kept for the scene.
        FrameChanges drawn;
        do {
            WaterSceneFrame(dropsOfFrame, build_.neighbourhood, picture, image, drawn);
        } while (!EndFrame(drawn));
    });
}

void TfrmVorlume::StartWaterScene() {
    StartEffectRun();
    WithImages([this](auto& image, const auto& /*picture*/) {
        SizeTo(image, DXDraw1.DisplayWidth(), DXDraw1.DisplayHeight());
    });
    // Already so unless BackgroundPlanes was set without SetPicture.
    HeightField.FitPicture(PlayedWidth(), PlayedHeight());
    CurrentPage = 0;
    NextPage = 1;
}

void TfrmVorlume::WaterClick(TObject* /*Sender*/) {
    StartWaterScene();
    RunWaterScene([] {});
}

void TfrmVorlume::RainClick(TObject* /*Sender*/) {
    StartWaterScene();
    RunWaterScene(RainDrops(PlayedWidth(), PlayedHeight()));
}

void TfrmVorlume::PlayWaterClick(TObject* /*Sender*/) {
    StartWaterScene();
    PlayWaterDrops drops(PlayedWidth(), PlayedHeight());
    RunWaterScene(drops);
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static): a bound handler
void TfrmVorlume::DXDraw1MouseDown(TObject* /*Sender*/, TMouseButton /*Button*/,
                                   TShiftState /*Shift*/, int X, int Y) {
    StampDrop(X, Y, MouseDownRadius, MouseDownStrength);
}

// NOLINTNEXTLINE(readability-make-member-function-const): a bound handler
void TfrmVorlume::DXDraw1MouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int X, int Y) {
    if (X > 0 && X < PlayedWidth() && Y > 0 && Y < PlayedHeight()) {
        StampDrop(X, Y, build_.mouseMoveDropRadius, MouseMoveStrength);
    }
}
