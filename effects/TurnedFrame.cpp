#include "effects/TurnedFrame.h"

#include <string>

#include "effects/ImageChecks.h"

uint8_t DecayStepOf(AngleRule rule) {
    return rule == AngleRule::Rotate ? RotateDecayStep : SwirlDecayStep;
}

void RequireTurnableImages(const TDIB& picture, const TDIB& target) {
    if (&picture == &target) {
        throw EDIBError("The working image cannot be the picture it is drawn from");
    }
    RequireSameGeometry(picture, "picture", target, "working image");
}

TurnedFrameDrawer::TurnedFrameDrawer(AngleRule rule, const TDIB& picture)
    : rule_(rule),
      picture_(&picture),
      width_(picture.Width()),
      height_(picture.Height()),
      decayStep_(DecayStepOf(rule)) {
    RequireImageNotEmpty(picture, "picture");
    if (rule_ == AngleRule::Rotate) return;

    const int32_t cx = width_ / 2;
    const int32_t cy = height_ / 2;
    const double radius =
        rule_ == AngleRule::Distort ? DistortRadius(cx, cy) : Distort2Radius(cx, cy);
    distanceTerm_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    double* term = distanceTerm_.data();
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            *term++ = rule_ == AngleRule::Distort ? DistortRho(x - cx, y - cy, radius)
                                                  : Distort2Tau(x - cx, y - cy, radius);
        }
    }
}

int32_t TurnedFrameDrawer::AngleIndex(int i, int x, int y) const {
    switch (rule_) {
        case AngleRule::Rotate:
            return RotateAngleIndex(i) & AngleMask;
        case AngleRule::Distort:
            return DistortAngleIndex(i, distanceTerm_[static_cast<std::size_t>(y) * width_ + x]) &
                   AngleMask;
        case AngleRule::Distort2:
            break;
    }
    return Distort2AngleIndex(i, distanceTerm_[static_cast<std::size_t>(y) * width_ + x]) &
           AngleMask;
}

void TurnedFrameDrawer::Draw(int i, TDIB& target) const {
    const TDIB& picture = *picture_;
    if (picture.Width() != width_ || picture.Height() != height_) {
        throw EDIBError("The picture is " + std::to_string(picture.Width()) + " x " +
                        std::to_string(picture.Height()) + ", not the " + std::to_string(width_) +
                        " x " + std::to_string(height_) + " it was when the run began");
    }
    const double* terms = distanceTerm_.data();
    const int32_t width = width_;
    switch (rule_) {
        case AngleRule::Rotate: {
            const int32_t k = RotateAngleIndex(i);
            DrawTurnedFrame(
                picture, target, [k](int32_t, int32_t) { return k; }, decayStep_);
            return;
        }
        case AngleRule::Distort:
            DrawTurnedFrame(
                picture, target,
                [i, terms, width](int32_t x, int32_t y) {
                    return DistortAngleIndex(i, terms[y * width + x]);
                },
                decayStep_);
            return;
        case AngleRule::Distort2:
            DrawTurnedFrame(
                picture, target,
                [i, terms, width](int32_t x, int32_t y) {
                    return Distort2AngleIndex(i, terms[y * width + x]);
                },
                decayStep_);
            return;
    }
}
