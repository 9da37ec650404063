// "rotate" turns the picture once round; "distort" turns rings of it to and
// fro; "distort2" winds it up and unwinds it. Each ends by showing the picture.

#include "app/TfrmVorlume.h"
#include "effects/TurnedFrameDrawer.h"

namespace {
constexpr int RotateFrames = 65;  // i = 0..64; frame 64 equals frame 0
constexpr int DistortPeak = 16;   // up to 16 and back, drawing 16 twice
constexpr int Distort2Peak = 64;  // up to 63, then down from 64: 64 once
}  // namespace

void TfrmVorlume::RotateClick(TObject* Sender) {
    StartEffectRun();
    const TDIB& picture = Background.DIB;
    DXDIB1.DIB.SetSize(picture.Width(), picture.Height(), picture.BitCount());
    const TurnedFrameDrawer drawer(AngleRule::Rotate, picture);
    for (int i = 0; i < RotateFrames; ++i) {
        drawer.Draw(i, DXDIB1.DIB);
        if (EndFrame()) {
            return;
        }
    }
    ResetClick(Sender);
}

void TfrmVorlume::DistortClick(TObject* Sender) {
    StartEffectRun();
    const TDIB& picture = Background.DIB;
    DXDIB1.DIB.SetSize(picture.Width(), picture.Height(), picture.BitCount());
    const TurnedFrameDrawer drawer(AngleRule::Distort, picture);
    for (int i = 0; i <= DistortPeak; ++i) {
        drawer.Draw(i, DXDIB1.DIB);
        if (EndFrame()) {
            return;
        }
    }
    for (int i = DistortPeak; i >= 0; --i) {
        drawer.Draw(i, DXDIB1.DIB);
        if (EndFrame()) {
            return;
        }
    }
    ResetClick(Sender);
}

void TfrmVorlume::Distort2Click(TObject* Sender) {
    StartEffectRun();
    const TDIB& picture = Background.DIB;
    DXDIB1.DIB.SetSize(picture.Width(), picture.Height(), picture.BitCount());
    const TurnedFrameDrawer drawer(AngleRule::Distort2, picture);
    for (int i = 0; i < Distort2Peak; ++i) {
        drawer.Draw(i, DXDIB1.DIB);
        if (EndFrame()) {
            return;
        }
    }
    for (int i = Distort2Peak; i >= 0; --i) {
        drawer.Draw(i, DXDIB1.DIB);
        if (EndFrame()) {
            return;
        }
    }
    ResetClick(Sender);
}
