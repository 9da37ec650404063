/*
 * Draws the frames of a rotation or swirl run, for a single plane and for three colour planes. The
 * constructor works out what does not depend on the frame parameter, Frame combines it with i into
 * a TurnFrame, and Draw checks the images and hands that frame to the loop for the chosen code
 * form. The colour drawer wraps a single-plane drawer over the red plane and uses its one
 * TurnFrame for all three channels. The target is updated in place, since pixels that turn to a
 * place outside the picture fade from their old value.
 */
#include "effects/TurnedFrameDrawer.h"

#include <array>
#include <cstddef>
#include <string>

#include "core/PlaneChecks.h"
#include "effects/ImageChecks.h"
#include "effects/KeptPictureCopy.h"
#include "effects/TurnedFrameDrawerAvx2.h"
#include "effects/TurnedFrameDrawerWasm.h"
#include "effects/TurnedPixel.h"

void RequireTurnableImages(const TDIB& picture, const TDIB& target) {
    // Pixels are overwritten while others are still being looked up, so a shared image would feed
    // turned pixels back into the frame.
    if (&picture == &target) {
        throw EDIBError("The working image cannot be the picture it is drawn from");
    }
    RequireSameGeometry(picture, "picture", target, "working image");
}

namespace {

void DrawPlain(const TurnFrame& f, TDIB& target) {
    for (int32_t y = 0; y < f.height; ++y) {
        uint8_t* row = target.ScanLine(y);
        for (int32_t x = 0; x < f.width; ++x) {
            row[x] = TurnedPixel(f, x, y, row[x]);
        }
    }
}

// The colour picture's pixels as 0xrrggbb, laid out as its planes' blocks, so
// that a pixel's three channels are read from one place rather than three.
const uint32_t* InterleavedPicture(const TurnFrame& f, const PlaneBlocks& planes,
                                   const PlaneGenerationSet& generations) {
    // One copy per thread, so threads drawing at once do not overwrite each other's. The returned
    // pointer holds until the same thread calls again with a picture that makes the copy stale.
    thread_local KeptPictureCopy<uint32_t> kept;
    std::vector<uint32_t>& pixels = kept.pixels;
    if (kept.Stale(f, generations)) {
        // Sized by stride, not width, so that row padding is kept and an offset into a plane's
        // block indexes this copy unchanged.
        pixels.resize(static_cast<std::size_t>(f.height) * static_cast<std::size_t>(f.stride));
        for (std::size_t at = 0; at < pixels.size(); ++at) {
            // Channel values 0x12, 0x34 and 0x56 pack to 0x123456.
            pixels[at] = static_cast<uint32_t>(planes[0][at]) << 16 |
                         static_cast<uint32_t>(planes[1][at]) << 8 | planes[2][at];
        }
    }
    return pixels.data();
}

// The colour rule: one source position per pixel, read from (or the decay
// applied to) each plane as the grey rule does.
void DrawColourPlain(const TurnFrame& f, const PlaneBlocks& planes,
                     const PlaneGenerationSet& generations, ColourPlanes& target) {
    const uint32_t* picture = InterleavedPicture(f, planes, generations);
    for (int32_t y = 0; y < f.height; ++y) {
        std::array<uint8_t*, ChannelCount> rows{};
        for (std::size_t c = 0; c < ChannelCount; ++c) {
            rows[c] = target.planes[c].ScanLine(y);
        }
        for (int32_t x = 0; x < f.width; ++x) {
            // A negative offset means that the turned position lies outside the picture; then each
            // channel decays on its own from what the target already holds.
            const std::ptrdiff_t at = TurnedSourceOffset(f, x, y);
            if (at >= 0) {
                const uint32_t pixel = picture[at];
                rows[0][x] = static_cast<uint8_t>(pixel >> 16);
                rows[1][x] = static_cast<uint8_t>(pixel >> 8);
                rows[2][x] = static_cast<uint8_t>(pixel);
            } else {
                for (std::size_t c = 0; c < ChannelCount; ++c) {
                    rows[c][x] = DarkenPixel(rows[c][x], f.decayStep);
                }
            }
        }
    }
}

}  // namespace

TurnedFrameDrawer::TurnedFrameDrawer(AngleRule rule, const TDIB& picture)
    : rule_(rule),
      picture_(&picture),
      width_(picture.Width()),
      height_(picture.Height()),
      decayStep_(DecayStepOf(rule)) {
    RequireImageNotEmpty(picture, "picture");
    if (rule_ == AngleRule::Rotate) {
        return;
    }

    // For a 640 x 480 picture the centre is (320, 240), the radius 400 for "distort" and 300 for
    // "distort2". A pixel 100 from the centre gets ring trunc(1024 x 0.25) = 256; one 150 away
    // gets tau 1 - 150/300 = 0.5.
    const int32_t cx = width_ / 2;
    const int32_t cy = height_ / 2;
    const double radius =
        rule_ == AngleRule::Distort ? DistortRadius(cx, cy) : Distort2Radius(cx, cy);
    const std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (rule_ == AngleRule::Distort) {
        ring_.resize(pixels);
    } else {
        turnFactor_.resize(pixels);
    }
    std::size_t at = 0;
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x, ++at) {
            if (rule_ == AngleRule::Distort) {
                // The ring is masked to 0..511, so it fits 16 bits. Keeping the ring rather than
                // its sine lets Frame compute one angle per ring instead of one per pixel.
                ring_[at] = static_cast<uint16_t>(DistortRing(DistortRho(x - cx, y - cy, radius)));
            } else {
                turnFactor_[at] = Distort2Tau(x - cx, y - cy, radius);
            }
        }
    }
}

// Gives the same k as a drawn frame, so a change to the angle rule here must also be made in
// Frame. x and y are not checked.
int32_t TurnedFrameDrawer::AngleIndex(int i, int x, int y) const {
    if (rule_ == AngleRule::Rotate) {
        return RotateAngleIndex(i) & AngleMask;
    }
    const auto frameTurn = static_cast<double>(AngleEntriesPerFrame * i);
    const std::size_t at = static_cast<std::size_t>(y) * width_ + x;
    return rule_ == AngleRule::Distort
               ? SwirlAngleIndex(frameTurn, static_cast<double>(SinTable[ring_[at]]))
               : SwirlAngleIndex(frameTurn, turnFactor_[at]);
}

void TurnedFrameDrawer::Draw(int i, TDIB& target) const {
    Draw(i, target, BestCodeForm());
}

// The result only borrows its data: the ring angles from the caller, the per-pixel tables from
// this drawer and the pixels from the picture, so all three must outlive it. ringAngles is written
// for "distort" alone.
TurnFrame TurnedFrameDrawer::Frame(int i, RingAngles& ringAngles) const {
    const TDIB& picture = *picture_;
    // The per-pixel tables are indexed with the width and height taken at construction, so a
    // resized picture would no longer match them.
    if (picture.Width() != width_ || picture.Height() != height_) {
        throw EDIBError("The picture is " + std::to_string(picture.Width()) + " x " +
                        std::to_string(picture.Height()) + ", not the " + std::to_string(width_) +
                        " x " + std::to_string(height_) + " it was when the run began");
    }
    const bool rotate = rule_ == AngleRule::Rotate;
    const bool distort = rule_ == AngleRule::Distort;
    const auto frameTurn = static_cast<double>(AngleEntriesPerFrame * i);
    if (distort) {
        // Every pixel of ring j shares k: the rule's product, once per ring.
        for (int32_t j = 0; j < AngleSteps; ++j) {
            ringAngles[j] = SwirlAngleIndex(frameTurn, static_cast<double>(SinTable[j]));
        }
    }
    // The two table pointers tell the pixel code which rule applies: both are null for "rotate".
    // There the mask wraps the angle, also below zero: i = 16 gives 512, hence 0, and i = -49
    // gives -8, hence 504. The bottom row's address serves as the start of the pixel block.
    return TurnFrame{width_,
                     height_,
                     width_ / 2,
                     height_ / 2,
                     decayStep_,
                     rotate ? RotateAngleIndex(i) & AngleMask : UprightAngleIndex,
                     rule_ == AngleRule::Distort2 ? turnFactor_.data() : nullptr,
                     frameTurn,
                     distort ? ring_.data() : nullptr,
                     distort ? ringAngles.data() : nullptr,
                     picture.ScanLine(height_ - 1),
                     static_cast<std::ptrdiff_t>(picture.WidthBytes()),
                     picture.Generation()};
}

void TurnedFrameDrawer::Draw(int i, TDIB& target, CodeForm form) const {
    RingAngles ringAngles;
    const TurnFrame frame = Frame(i, ringAngles);
    // Must stay ahead of the drawing calls, so that a refused target keeps its pixels.
    RequireTurnableImages(*picture_, target);
#if defined(__x86_64__)
    if (form == CodeForm::Avx2) {
        if (rule_ == AngleRule::Rotate) {
            DrawTurnFrameAvx2<true>(frame, target);
        } else {
            DrawTurnFrameAvx2<false>(frame, target);
        }
        return;
    }
#endif
#if defined(__wasm_simd128__)
    if (form == CodeForm::WasmSimd) {
        DrawTurnFrameWasm(frame, target);
        return;
    }
#endif
    // Also reached when the requested form is not compiled into this build.
    DrawPlain(frame, target);
}

ColourTurnedFrameDrawer::ColourTurnedFrameDrawer(AngleRule rule, const ColourPlanes& picture)
    : picture_(&picture), turn_(rule, picture[Channel::Red]) {
    // Runs after turn_ is built, so an empty red plane is reported by that constructor first.
    RequireLikePlanes(picture, "picture");
}

void ColourTurnedFrameDrawer::Draw(int i, ColourPlanes& target) const {
    Draw(i, target, BestCodeForm());
}

void ColourTurnedFrameDrawer::Draw(int i, ColourPlanes& target, CodeForm form) const {
    const ColourPlanes& picture = *picture_;
    // Has to live until drawing ends, because the frame points into it.
    TurnedFrameDrawer::RingAngles ringAngles;
    const TurnFrame frame = turn_.Frame(i, ringAngles);
    // Checked again for each frame, since the planes may have changed after construction. With
    // both sets known to be alike, comparing the red pair stands for the other channels.
    RequireLikePlanes(picture, "picture");
    RequireLikePlanes(target, "working image");
    RequireTurnableImages(picture[Channel::Red], target[Channel::Red]);
    // Like planes of like size share the red plane's layout.
    PlaneBlocks blocks{};
    for (std::size_t c = 0; c < ChannelCount; ++c) {
        blocks[c] = picture.planes[c].ScanLine(frame.height - 1);
    }
#if defined(__x86_64__)
    if (form == CodeForm::Avx2) {
        if (turn_.Rule() == AngleRule::Rotate) {
            DrawTurnFrameAvx2<true>(frame, blocks, PlaneGenerations(picture), target);
        } else {
            DrawTurnFrameAvx2<false>(frame, blocks, PlaneGenerations(picture), target);
        }
        return;
    }
#endif
#if defined(__wasm_simd128__)
    if (form == CodeForm::WasmSimd) {
        DrawTurnFrameWasm(frame, blocks, PlaneGenerations(picture), target);
        return;
    }
#endif
    // The generations are read afresh at each draw, so a change to any plane's pixels makes the
    // interleaved copy stale.
    DrawColourPlain(frame, blocks, PlaneGenerations(picture), target);
}
