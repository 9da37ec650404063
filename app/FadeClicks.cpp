// fade1 ramps a uniform field towards white; fade2 brings the picture up out
// of black; fade3 brings it down out of white.

#include "app/TfrmVorlume.h"
#include "app/WithImages.h"
#include "app/WorkingImage.h"
#include "effects/Fades.h"

namespace {
constexpr int Fade1Step = 4;
}  // namespace

void TfrmVorlume::Fade1Click(TObject* /*Sender*/) {
    StartEffectRun();
    WithImages([this](auto& image, const auto& picture) {
        // The picture's size, not its depth: fade1 draws 8-bit levels.
        SizeTo(image, picture.Width(), picture.Height());
        // 0, 4, ..., 252: the level stays below 255, so the last frame is a light grey.
        for (int level = 0; level < 255; level += Fade1Step) {
            FillImage(image, static_cast<uint8_t>(level));
            if (EndFrame()) {
                return;
            }
        }
    });
}

void TfrmVorlume::Fade2Click(TObject* /*Sender*/) {
    StartEffectRun();
    WithImages([this](auto& image, const auto& picture) {
        SizeLike(image, picture);
        FillImage(image, 0);
        for (int level = 0; level <= 255; ++level) {
            LowerToLevel(picture, image, static_cast<uint8_t>(level));
            if (EndFrame()) {
                return;
            }
        }
    });
}

void TfrmVorlume::Fade3Click(TObject* /*Sender*/) {
    StartEffectRun();
    WithImages([this](auto& image, const auto& picture) {
        SizeLike(image, picture);
        FillImage(image, 255);
        for (int level = 255; level >= 0; --level) {
            RaiseToLevel(picture, image, static_cast<uint8_t>(level));
            if (EndFrame()) {
                return;
            }
        }
    });
}
