// The window's logic runs the effects, nests them and ends them without any
// toolkit: the same frames as the window shows.

#include <algorithm>
#include <vector>

#include "HeadlessPlatform.h"

namespace {

constexpr int RotateFrames = 65;
constexpr int FadeFrames = 256;

}  // namespace

using HeadlessRun = HeadlessWindow;

TEST_F(HeadlessRun, FadeInsideRotationThenTheRotationGoesOnAndResets) {
    const std::vector<ShownFrame> rotate = AloneFrames("Rotate");
    const std::vector<ShownFrame> fade = AloneFrames("Fade2");
    ASSERT_EQ(rotate.size(), RotateFrames + 1u);  // the reset's frame after the last
    ASSERT_EQ(fade.size(), std::size_t{FadeFrames});

    AfterPresent(10, [this] { Click("Fade2"); });
    Click("Rotate");
    application.ProcessMessages();

    // The rotation goes on from its own frame count, drawing over what the
    // fade left (its uncovered corners darken what is there), so only its
    // frames before the fade match a rotation alone.
    ASSERT_EQ(display.shown.size(), rotate.size() + fade.size());
    const auto shown = display.shown.begin();
    EXPECT_TRUE(std::equal(rotate.begin(), rotate.begin() + 10, shown));
    EXPECT_TRUE(std::equal(fade.begin(), fade.end(), shown + 10));
    EXPECT_NE(display.shown[10 + FadeFrames], rotate[10]);
    EXPECT_EQ(display.shown.back(), Snapshot(form->Background.DIB));
    EXPECT_FALSE(StopRequested);
}

TEST_F(HeadlessRun, CloseEndsEveryNestedRunInnermostFirstAndShowsNothingMore) {
    AfterPresent(3, [this] { Click("Water"); });
    AfterPresent(8, [this] {
        display.canDraw = false;  // the display shuts down first
        Close();
    });
    Click("Fade3");
    application.ProcessMessages();

    EXPECT_EQ(presentCalls, 8);
    EXPECT_EQ(display.shown.size(), 8u);
    EXPECT_TRUE(StopRequested);
    EXPECT_TRUE(application.terminated);
}

// The water hands the display its account of each frame it drew, for the
// display to spare comparing; a fade has none to give.
TEST_F(HeadlessRun, WaterFramesComeWithTheWatersAccountOfThem) {
    AfterPresent(3, [this] { Click("Water"); });
    AfterPresent(8, [this] { Close(); });
    Click("Fade3");
    application.ProcessMessages();

    EXPECT_EQ(display.accounts,
              (std::vector<bool>{false, false, false, true, true, true, true, true}));
}

TEST_F(HeadlessRun, WaterTakesTheDisplaysSizeAndAnEmptyAreaEndsItWithAnError) {
    display.width = 401;
    display.height = 300;
    AfterPresent(2, [this] { Close(); });
    Click("Rain");
    application.ProcessMessages();
    ASSERT_EQ(display.shown.size(), 2u);
    EXPECT_EQ(display.shown[1].width, 401);
    EXPECT_EQ(display.shown[1].height, 300);

    StopRequested = false;
    display.width = 0;
    EXPECT_THROW(form->WaterClick(&form->Water), std::runtime_error);
}

TEST_F(HeadlessRun, WithoutADisplayEveryEffectRunsToItsEndUnseen) {
    form->DXDraw1.Attach(nullptr);
    Click("Distort2");
    application.ProcessMessages();
    EXPECT_EQ(presentCalls, 64 + 65 + 1);
    EXPECT_TRUE(display.shown.empty());
    EXPECT_EQ(Snapshot(form->DXDIB1.DIB), Snapshot(form->Background.DIB));
}
