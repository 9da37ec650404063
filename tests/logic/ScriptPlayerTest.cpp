// A script played on the window's logic alone follows the recorder's timing:
// actions wait for returns of PresentFrame, or for the main loop to be idle.

#include <string>
#include <string_view>
#include <vector>

#include "HeadlessScript.h"

TEST_F(HeadlessScript, ActionsAfterAWaitArriveAtThatFramesMessageProcessing) {
    const std::vector<ShownFrame> fade1 = AloneFrames("Fade1");
    const std::vector<ShownFrame> fade2 = AloneFrames("Fade2");
    Play("click Fade1\nframes 10\nclick Fade2\n");

    std::vector<ShownFrame> expected(fade1.begin(), fade1.begin() + 10);
    expected.insert(expected.end(), fade2.begin(), fade2.end());
    expected.insert(expected.end(), fade1.begin() + 10, fade1.end());
    ASSERT_EQ(display.shown.size(), expected.size());
    EXPECT_TRUE(display.shown == expected);
}

TEST_F(HeadlessScript, AWaitEndsAtOnceWhenNothingRuns) {
    Play("frames 500\nclick Reset\n");
    ASSERT_EQ(display.shown.size(), 1u);
    EXPECT_EQ(display.shown[0], Snapshot(form->Background.DIB));
}

TEST_F(HeadlessScript, AScriptThatNeverEndsItsSceneIsClosedAfterTheLimit) {
    Play("click Water\n", 50);
    EXPECT_EQ(display.shown.size(), 50u);
    EXPECT_TRUE(application.terminated);
}

TEST_F(HeadlessScript, SaysOnceWhenTheScriptLeavesAWaterSceneRunning) {
    // At the first frame after the last action, with the limit; only once.
    Play("click Water\n", 50);
    EXPECT_EQ(toldEndless, (std::vector<Told>{{50, 1}}));
}

TEST_F(HeadlessScript, SaysSoAlsoWhenAnEffectRunsInsideTheScene) {
    Play("click Rain\nframes 5\nclick Fade1\n", 200);
    EXPECT_EQ(toldEndless, (std::vector<Told>{{200, 6}}));
}

class HeadlessScriptThatEnds : public HeadlessScript,
                               public testing::WithParamInterface<const char*> {};

TEST_P(HeadlessScriptThatEnds, SaysNothingOfAScene) {
    Play(GetParam(), 100);
    EXPECT_TRUE(toldEndless.empty());
    EXPECT_FALSE(display.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(ClosedOrNoScene, HeadlessScriptThatEnds,
                         testing::Values("click Water\nframes 10\nclose\n", "click Fade1\n",
                                         "click Fade1\nframes 3\nclick Rain\nframes 20\nclose\n"));
