// The rotation and the swirls on a colour picture: every channel of every
// frame, in every form this processor runs, is the plain grey frame of its
// plane, and a colour run refuses what a grey run refuses before it writes.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ColourPictures.h"
#include "RunnableForms.h"
#include "app/BuildTables.h"
#include "core/ColourPlanes.h"
#include "core/TDIB.h"
#include "effects/TurnRule.h"
#include "effects/TurnedFrameDrawer.h"

namespace {

// Falls through to "distort2" for every value but the first two, so a rule added to the enum would
// carry that name in failure messages until it gets a branch here.
const char* NameOf(AngleRule rule) {
    return rule == AngleRule::Rotate    ? "rotate"
           : rule == AngleRule::Distort ? "distort"
                                        : "distort2";
}

// Runs f and hands back the text of the EDIBError it throws, or an empty string when it returns
// normally, so a call that is wrongly accepted fails the comparison with the expected message.
// Exceptions of other types pass through and fail the test.
template <typename F>
std::string ErrorOf(F f) {
    try {
        f();
    } catch (const EDIBError& error) {
        return error.what();
    }
    return "";
}

// Frames drawn one after another into the same working image, so that decay
// builds up over them: upright, quarter and half turns, the swirls' extremes,
// and back.
const std::vector<int> SomeFrames = {0, 1, 3, 8, 16, 21, 33, 40, 63, 64, 40, 5, 0};

// One picture size with the frame numbers to draw on it. The order of the frames matters, because
// they all go into one working image and each starts from what the last one left.
struct RunCase {
    int width;
    int height;
    std::vector<int> frames;
};

// The picture's size, and sizes leaving every remainder of eight pixels for
// the fast form's tail, with and without row padding.
const RunCase RunCases[] = {
    {276, 185, SomeFrames}, {277, 186, {0, 8, 16, 40}}, {101, 61, {0, 5, 16, 63}},
    {7, 3, {0, 16, 32}},    {9, 200, {0, 16, 40}},      {1, 1, {0, 16}},
    {300, 5, {0, 3, 64}},   {42, 43, {0, 21, 64}},      {23, 1, {0, 16, 40}},
    {1, 17, {0, 16, 40}},
};

constexpr AngleRule Rules[] = {AngleRule::Rotate, AngleRule::Distort, AngleRule::Distort2};

class ColourTurnedFrameTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite; the tests themselves never build the tables.
    static void SetUpTestSuite() { BuildTables(); }
};

TEST_F(ColourTurnedFrameTest, EveryChannelIsThePlainGreyFrameOfItsPlane) {
    for (const RunCase& run : RunCases) {
        const ColourPlanes picture = UnlikePlanes(run.width, run.height);
        for (AngleRule rule : Rules) {
            // One drawer serves all forms and all frames of the run, so anything a draw left
            // behind in it would show in the frames after it.
            const ColourTurnedFrameDrawer drawer(rule, picture);
            const std::array<TurnedFrameDrawer, ChannelCount> greyDrawers = {
                TurnedFrameDrawer(rule, picture[Channel::Red]),
                TurnedFrameDrawer(rule, picture[Channel::Green]),
                TurnedFrameDrawer(rule, picture[Channel::Blue])};
            for (CodeForm form : RunnableForms()) {
                ColourPlanes drawn = NoisePlanes(run.width, run.height, 2);
                // Both sides start from the same noise, padding included, so bytes that a frame
                // leaves alone or merely decays have to agree as well.
                ColourPlanes expected = drawn;
                for (int i : run.frames) {
                    // Neither image is reset between frames. For {0, 8, 16, 40} the comparison at
                    // 40 covers the traces of the three frames before it too.
                    drawer.Draw(i, drawn, form);
                    for (std::size_t c = 0; c < ChannelCount; ++c) {
                        greyDrawers[c].Draw(i, expected.planes[c], CodeForm::Plain);
                    }
                    // The assertion leaves the whole test at the first mismatch, since later
                    // frames would only repeat the difference.
                    ASSERT_TRUE(SamePlanes(drawn, expected))
                        << run.width << " x " << run.height << " " << NameOf(rule) << " i = " << i
                        << ", " << NameOf(form);
                }
            }
        }
    }
}

// The fast form keeps its copy of the picture only while no plane is written:
// a change to one plane alone shows in the very next frame.
TEST_F(ColourTurnedFrameTest, FramesSeeEveryPlaneAsItIsNow) {
    for (CodeForm form : RunnableForms()) {
        for (Channel changed : Channels) {
            ColourPlanes picture = UnlikePlanes(276, 185);
            const ColourTurnedFrameDrawer drawer(AngleRule::Distort2, picture);
            ColourPlanes first = NoisePlanes(276, 185, 3);
            // This frame comes before the change, so a form that kept its copy of the picture from
            // here would draw the old pixels again below.
            drawer.Draw(30, first, form);
            for (int y = 0; y < 185; y += 3) {
                for (int x = 0; x < 276; x += 3) {
                    // Flipping the top bit moves a value by exactly 128, 5 to 133 or 200 to 72, so
                    // no touched pixel keeps its value. The plane's size stays the same, which the
                    // drawer insists on.
                    picture[changed].SetPixel(x, y, picture[changed].Pixel(x, y) ^ 0x80);
                }
            }
            // The same seed as for the first frame, so that the changed picture is the only thing
            // that can make the two results differ.
            ColourPlanes second = NoisePlanes(276, 185, 3);
            drawer.Draw(30, second, form);
            ColourPlanes expected = NoisePlanes(276, 185, 3);
            // The reference drawer is made after the change and starts from the same noise, so it
            // shows what a run begun on the new picture would give.
            TurnedFrameDrawer(AngleRule::Distort2, picture[changed])
                .Draw(30, expected[changed], CodeForm::Plain);
            // Proves that the change reaches frame 30 at all; the comparison after it then checks
            // that it arrived correctly.
            EXPECT_FALSE(SameBlock(first[changed], second[changed]))
                << NameOf(changed) << ", " << NameOf(form);
            EXPECT_TRUE(SameBlock(second[changed], expected[changed]))
                << NameOf(changed) << ", " << NameOf(form);
        }
    }
}

// Frames of runs over pictures of two sizes, and of two pictures of one size,
// drawn in turn, with one plane of the first picture written between its
// frames: every channel of each frame is the plain grey frame of its plane as
// it is then (the grey frame reads the plane itself, keeping no copy).
TEST_F(ColourTurnedFrameTest, FramesFollowThePictureTheyAreDrawnFrom) {
    ColourPlanes first = UnlikePlanes(276, 185);
    const ColourPlanes wider = UnlikePlanes(281, 183);
    const ColourPlanes sameSize = NoisePlanes(276, 185, 7);
    for (AngleRule rule : Rules) {
        for (CodeForm form : RunnableForms()) {
            int step = 0;
            for (const ColourPlanes* picture :
                 {&std::as_const(first), &wider, &std::as_const(first), &sameSize,
                  &std::as_const(first), &std::as_const(first)}) {
                ColourPlanes drawn = NoisePlanes(picture->Width(), picture->Height(), 2);
                ColourPlanes expected = drawn;
                ColourTurnedFrameDrawer(rule, *picture).Draw(8, drawn, form);
                for (std::size_t c = 0; c < ChannelCount; ++c) {
                    TurnedFrameDrawer(rule, picture->planes[c])
                        .Draw(8, expected.planes[c], CodeForm::Plain);
                }
                ASSERT_TRUE(SamePlanes(drawn, expected))
                    << NameOf(rule) << ", " << NameOf(form) << ", step " << step;
                if (picture == &first) {
                    TDIB& plane = first.planes[static_cast<std::size_t>(step) % ChannelCount];
                    for (int y = 0; y < 185; y += 2) {
                        plane.SetPixel((y * 5 + step) % 276, y, plane.Pixel(1, 1) ^ 0x55);
                    }
                }
                ++step;
            }
        }
    }
}

// ---- Safety: each refusal leaves every plane of the target as it was.

struct RefusedDraw {
    std::string name;
    // Spoils the picture the drawer was made on, or the target, or both.
    std::function<void(ColourPlanes& picture, ColourPlanes& target)> spoil;
    // The complete message, compared for equality and not searched for a part.
    std::string error;
};

const std::vector<RefusedDraw>& RefusedDraws() {
    // The red plane is the measure for the other two. If the target's red plane alone shrinks to
    // 100 x 50, the message therefore names green, the first plane that no longer matches it. A
    // picture whose red plane changed is instead reported against the size the run began with.
    static const std::vector<RefusedDraw> draws = {
        {"target larger", [](ColourPlanes&, ColourPlanes& t) { t.SetSize(300, 200); },
         "The working image is 300 x 200, not the picture's 276 x 185"},
        {"target smaller", [](ColourPlanes&, ColourPlanes& t) { t.SetSize(200, 100); },
         "The working image is 200 x 100, not the picture's 276 x 185"},
        {"target empty", [](ColourPlanes&, ColourPlanes& t) { t = ColourPlanes{}; },
         "The working image is empty"},
        {"target's green plane larger",
         [](ColourPlanes&, ColourPlanes& t) { t[Channel::Green].SetSize(300, 200, 8); },
         "The working image's green plane is 300 x 200, not its red plane's 276 x 185"},
        {"target's blue plane empty",
         [](ColourPlanes&, ColourPlanes& t) { t[Channel::Blue] = TDIB(); },
         "The working image's blue plane is 0 x 0, not its red plane's 276 x 185"},
        {"target's red plane alone smaller",
         [](ColourPlanes&, ColourPlanes& t) { t[Channel::Red].SetSize(100, 50, 8); },
         "The working image's green plane is 276 x 185, not its red plane's 100 x 50"},
        {"picture's blue plane resized during the run",
         [](ColourPlanes& p, ColourPlanes&) { p[Channel::Blue].SetSize(100, 50, 8); },
         "The picture's blue plane is 100 x 50, not its red plane's 276 x 185"},
        {"picture's red plane resized during the run",
         [](ColourPlanes& p, ColourPlanes&) { p[Channel::Red].SetSize(100, 50, 8); },
         "The picture is 100 x 50, not the 276 x 185 it was when the run began"},
        {"picture and target resized during the run",
         [](ColourPlanes& p, ColourPlanes& t) {
             // Picture and target agree with each other at 100 x 50, so only the size remembered
             // from the drawer's construction can expose this case.
             p.SetSize(100, 50);
             t.SetSize(100, 50);
         },
         "The picture is 100 x 50, not the 276 x 185 it was when the run began"},
    };
    return draws;
}

TEST_F(ColourTurnedFrameTest, RefusedDrawsTouchNoPixel) {
    for (const RefusedDraw& refused : RefusedDraws()) {
        for (AngleRule rule : Rules) {
            for (CodeForm form : RunnableForms()) {
                SCOPED_TRACE(refused.name + ", " + NameOf(rule) + ", " + NameOf(form));
                ColourPlanes picture = UnlikePlanes(276, 185);
                // The drawer has to be made while the picture is still whole, because its
                // constructor refuses uneven planes. It sees the later spoiling because it refers
                // to the picture and does not hold a copy.
                const ColourTurnedFrameDrawer drawer(rule, picture);
                ColourPlanes target = NoisePlanes(276, 185, 4);
                refused.spoil(picture, target);
                // Taken after spoiling, which may itself resize or empty the target; only what
                // Draw does is to be compared.
                const ColourPlanes before = target;
                EXPECT_EQ(ErrorOf([&] { drawer.Draw(16, target, form); }), refused.error);
                EXPECT_TRUE(SamePlanes(target, before));
            }
        }
    }
}

TEST_F(ColourTurnedFrameTest, DrawingThePictureOntoItselfIsRefused) {
    ColourPlanes picture = UnlikePlanes(276, 185);
    const ColourPlanes before = picture;
    const ColourTurnedFrameDrawer drawer(AngleRule::Rotate, picture);
    for (CodeForm form : RunnableForms()) {
        EXPECT_EQ(ErrorOf([&] { drawer.Draw(16, picture, form); }),
                  "The working image cannot be the picture it is drawn from");
        // Checked within the loop, so each form is known to have left the picture intact before
        // the next one is tried.
        EXPECT_TRUE(SamePlanes(picture, before));
    }
}

TEST_F(ColourTurnedFrameTest, PicturesWithoutPixelsOrWithUnlikePlanesAreRefused) {
    struct Case {
        std::string name;
        std::function<void(ColourPlanes&)> spoil;
        std::string error;
    };
    const Case cases[] = {
        {"empty", [](ColourPlanes& p) { p = ColourPlanes{}; }, "The picture is empty"},
        {"red plane empty", [](ColourPlanes& p) { p[Channel::Red] = TDIB(); },
         "The picture is empty"},
        {"green plane smaller", [](ColourPlanes& p) { p[Channel::Green].SetSize(100, 50, 8); },
         "The picture's green plane is 100 x 50, not its red plane's 276 x 185"},
        {"blue plane empty", [](ColourPlanes& p) { p[Channel::Blue] = TDIB(); },
         "The picture's blue plane is 0 x 0, not its red plane's 276 x 185"},
    };
    // Here the picture is spoiled before a drawer exists, so the refusal must come from the
    // constructor. An empty red plane counts as an empty picture even though green and blue still
    // have pixels.
    for (const Case& c : cases) {
        ColourPlanes picture = UnlikePlanes(276, 185);
        c.spoil(picture);
        EXPECT_EQ(ErrorOf([&] { ColourTurnedFrameDrawer(AngleRule::Distort, picture); }), c.error)
            << c.name;
    }
}

}  // namespace
