// "rotate" turns the picture once round; "distort" turns rings of it to and
// fro; "distort2" winds it up and unwinds it. Each ends by showing the picture.

#include "app/TfrmVorlume.h"
#include "app/WithImages.h"
#include "app/WorkingImage.h"

namespace {
constexpr int RotateFrames = 65;  // i = 0..64; frame 64 equals frame 0
constexpr int DistortPeak = 16;   // up to 16 and back, drawing 16 twice
constexpr int Distort2Peak = 64;  // up to 63, then down from 64: 64 once
}  // namespace

void TfrmVorlume::RotateClick(TObject* Sender) {
    StartEffectRun();
    bool stopped = false;
    WithImages([&](auto& image, const auto& picture) {
        SizeLike(image, picture);
        const auto drawer = TurnedFramesOf(AngleRule::Rotate, picture);
        for (int i = 0; i < RotateFrames && !stopped; ++i) {
            drawer.Draw(i, image);
            stopped = EndFrame();
        }
    });
    if (!stopped) {
        ResetClick(Sender);
    }
}

void TfrmVorlume::DistortClick(TObject* Sender) {
    StartEffectRun();
    bool stopped = false;
    WithImages([&](auto& image, const auto& picture) {
        SizeLike(image, picture);
        const auto drawer = TurnedFramesOf(AngleRule::Distort, picture);
        for (int i = 0; i <= DistortPeak && !stopped; ++i) {
            drawer.Draw(i, image);
            stopped = EndFrame();
        }
        for (int i = DistortPeak; i >= 0 && !stopped; --i) {
            drawer.Draw(i, image);
            stopped = EndFrame();
        }
    });
    if (!stopped) {
        ResetClick(Sender);
    }
}

void TfrmVorlume::Distort2Click(TObject* Sender) {
    StartEffectRun();
    bool stopped = false;
    WithImages([&](auto& image, const auto& picture) {
        SizeLike(image, picture);
        const auto drawer = TurnedFramesOf(AngleRule::Distort2, picture);
        for (int i = 0; i < Distort2Peak && !stopped; ++i) {
            drawer.Draw(i, image);
            stopped = EndFrame();
        }
        for (int i = Distort2Peak; i >= 0 && !stopped; --i) {
            drawer.Draw(i, image);
            stopped = EndFrame();
        }
    });
    if (!stopped) {
        ResetClick(Sender);
    }
}
