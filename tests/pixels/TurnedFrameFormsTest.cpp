// The turning effects' frames, in every form this processor runs, against the
// plain per-pixel form, over whole runs and pictures of odd sizes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "RunnableForms.h"
#include "SameBlock.h"
#include "app/LookupTables.h"
#include "effects/TurnedFrame.h"
#include "platform/TDIB.h"
#include "reference/TurnedFrameReference.h"

namespace {

// Neighbouring pixels all differ.
TDIB HashedPicture(int width, int height) {
    TDIB picture;
    picture.SetSize(width, height, 8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Unsigned products wrap by definition, where int would overflow. Bits 7 to 14 of the
            // mix become the pixel, so the value stays within 0 to 255.
            picture.SetPixel(x, y,
                             static_cast<int>((static_cast<uint32_t>(x) * 2654435761U ^
                                               static_cast<uint32_t>(y) * 40503U) >>
                                              7) &
                                 255);
        }
    }
    return picture;
}

// Every value to decay from, and the padding bytes marked.
TDIB VariedWorkingImage(int width, int height) {
    TDIB image;
    image.SetSize(width, height, 8);
    // Goes through the raw block, so padding gets values as well as pixels. 7 is odd, so k * 7
    // runs through all 256 byte values before repeating; a 1 x 1 image holds just 0, 7, 14 and 21.
    for (std::size_t k = 0; k < image.Size(); ++k) image.PBits()[k] = static_cast<uint8_t>(k * 7);
    return image;
}

// The angle rule evaluated afresh for every pixel, from the picture's centre.
int32_t PlainAngleIndex(AngleRule rule, int i, int32_t dx, int32_t dy, int32_t cx, int32_t cy) {
    // The radius is worked out again for every pixel, with nothing kept between calls. Distort2
    // leaves the switch for the last return, so each path yields a value.
    switch (rule) {
        case AngleRule::Rotate:
            return RotateAngleIndex(i);
        case AngleRule::Distort:
            return DistortAngleIndex(i, DistortRho(dx, dy, DistortRadius(cx, cy)));
        case AngleRule::Distort2:
            break;
    }
    return Distort2AngleIndex(i, Distort2Tau(dx, dy, Distort2Radius(cx, cy)));
}

// The lambda turns pixel coordinates into offsets from the centre, halved as integers: 276 x 185
// has its centre at (138, 92). The target is also an input, because pixels with no source decay
// from what it already holds.
void PlainFrame(AngleRule rule, int i, const TDIB& picture, TDIB& target) {
    const int32_t cx = picture.Width() / 2;
    const int32_t cy = picture.Height() / 2;
    Reference::DrawTurnedFrame(
        picture, target,
        [&](int32_t x, int32_t y) { return PlainAngleIndex(rule, i, x - cx, y - cy, cx, cy); },
        DecayStepOf(rule));
}

// Rotate goes once from 0 to 64, which is 65 frames. The others go up to the peak and back with
// the peak drawn twice: 34 frames for Distort, 130 for Distort2. The order matters, since each
// frame decays what the one before left.
std::vector<int> RunFrames(AngleRule rule) {
    std::vector<int> frames;
    const int peak = rule == AngleRule::Rotate ? 64 : rule == AngleRule::Distort ? 16 : 64;
    for (int i = 0; i <= peak; ++i) frames.push_back(i);
    if (rule != AngleRule::Rotate) {
        for (int i = peak; i >= 0; --i) frames.push_back(i);
    }
    return frames;
}

const char* NameOf(AngleRule rule) {
    return rule == AngleRule::Rotate    ? "rotate"
           : rule == AngleRule::Distort ? "distort"
                                        : "distort2";
}

struct PictureSize {
    int width;
    int height;
};

}  // namespace

class TurnedFrameFormsTest : public ::testing::Test {
protected:
    // The tables are filled once, before the first test of the suite.
    static void SetUpTestSuite() { BuildTables(); }
};

TEST_F(TurnedFrameFormsTest, WholeRunsEqualThePlainForm) {
    const TDIB picture = HashedPicture(276, 185);
    for (AngleRule rule : {AngleRule::Rotate, AngleRule::Distort, AngleRule::Distort2}) {
        const TurnedFrameDrawer drawer(rule, picture);
        for (CodeForm form : RunnableForms()) {
            // Both images start alike and are carried through the whole run, so a wrong pixel
            // could spread into later frames. The fatal check stops at the first frame that
            // differs and names it.
            TDIB drawn = VariedWorkingImage(276, 185);
            TDIB expected = VariedWorkingImage(276, 185);
            for (int i : RunFrames(rule)) {
                drawer.Draw(i, drawn, form);
                PlainFrame(rule, i, picture, expected);
                ASSERT_TRUE(SameBlock(drawn, expected))
                    << NameOf(rule) << " i = " << i << ", " << NameOf(form);
            }
        }
    }
}

// Widths that leave every remainder of eight pixels, rows with padding, and
// the degenerate.
constexpr PictureSize OddSizes[] = {{101, 61}, {40, 90}, {1, 1},   {7, 3},
                                    {9, 200},  {15, 2},  {300, 5}, {277, 186}};

TEST_F(TurnedFrameFormsTest, OddPictureSizesEqualThePlainForm) {
    for (const PictureSize& size : OddSizes) {
        const TDIB picture = HashedPicture(size.width, size.height);
        for (AngleRule rule : {AngleRule::Rotate, AngleRule::Distort, AngleRule::Distort2}) {
            const TurnedFrameDrawer drawer(rule, picture);
            for (CodeForm form : RunnableForms()) {
                TDIB drawn = VariedWorkingImage(size.width, size.height);
                TDIB expected = VariedWorkingImage(size.width, size.height);
                // Applied to every rule, so Distort is also drawn at values above 16, the peak of
                // its own run.
                for (int i : {0, 3, 8, 16, 21, 40, 63, 64}) {
                    drawer.Draw(i, drawn, form);
                    PlainFrame(rule, i, picture, expected);
                    ASSERT_TRUE(SameBlock(drawn, expected))
                        << size.width << " x " << size.height << " " << NameOf(rule) << " i = " << i
                        << ", " << NameOf(form);
                }
            }
        }
    }
}

// The picture is read afresh for every frame.
TEST_F(TurnedFrameFormsTest, FramesSeeThePictureAsItIsNow) {
    TDIB picture = HashedPicture(276, 185);
    const TurnedFrameDrawer drawer(AngleRule::Distort2, picture);
    for (CodeForm form : RunnableForms()) {
        // Assigns to the object the drawer was built on, undoing the black pixels that the
        // previous form's pass left in it.
        picture = HashedPicture(276, 185);
        TDIB before = VariedWorkingImage(276, 185);
        drawer.Draw(30, before, form);
        // Blackens one pixel in nine, on 62 rows of 92 columns, without changing the size.
        for (int y = 0; y < 185; y += 3) {
            for (int x = 0; x < 276; x += 3) picture.SetPixel(x, y, 0);
        }
        TDIB after = VariedWorkingImage(276, 185);
        TDIB expected = VariedWorkingImage(276, 185);
        drawer.Draw(30, after, form);
        PlainFrame(AngleRule::Distort2, 30, picture, expected);
        // The first check shows that the edit reached the frame, the second that the new frame is
        // the right one; a drawer working from a copy made at construction would fail both.
        EXPECT_FALSE(SameBlock(before, after)) << NameOf(form);
        EXPECT_TRUE(SameBlock(after, expected)) << NameOf(form);
    }
}
