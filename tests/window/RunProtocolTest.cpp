// Effects run inside the message processing of the effect they interrupt;
// closing ends every run, innermost first.

#include "FadeFrames.h"
#include "WindowFixture.h"

namespace {

// Index of the first frame that differs, or -1; reports the sizes too.
::testing::AssertionResult SameFrames(const std::vector<QImage>& actual,
                                      const std::vector<QImage>& expected) {
    // Only the shared length is compared first, so a wrong image is reported by its index even
    // when the lengths differ too.
    const std::size_t common = std::min(actual.size(), expected.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (actual[i] != expected[i])
            return ::testing::AssertionFailure() << "frame " << i << " differs";
    }
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << actual.size() << " frames instead of " << expected.size();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

using RunProtocol = WindowFixture;

TEST_F(RunProtocol, FadesShowEveryLevelOnce) {
    Click("Fade1");
    RunMainLoop();
    EXPECT_TRUE(SameFrames(frames, Fade1Frames()));
    frames.clear();
    Click("Fade2");
    RunMainLoop();
    EXPECT_TRUE(SameFrames(frames, Fade2Frames(Picture())));
    frames.clear();
    Click("Fade3");
    RunMainLoop();
    EXPECT_TRUE(SameFrames(frames, Fade3Frames(Picture())));
    EXPECT_EQ(frames.back(), ToImage(Picture()));
}

TEST_F(RunProtocol, EffectClickedDuringAnotherRunsToItsEndThenTheOuterContinues) {
    Click("Fade1");
    // The callback only queues the click as the tenth PresentFrame returns; fade2 starts when
    // fade1 next processes messages, before its frame 10.
    AfterPresent(10, [this] { Click("Fade2"); });
    RunMainLoop();
    EXPECT_TRUE(SameFrames(
        frames, Concatenated({Fade1Frames(0, 10), Fade2Frames(Picture()), Fade1Frames(10, 64)})));
    EXPECT_FALSE(StopRequested);
}

// Both clicks wait in the queue together. Fade2 takes the first, and processes messages before
// showing anything, so fade3 runs whole before fade2's first frame: 5, 256, 256, then 59 frames.
TEST_F(RunProtocol, TwoClicksInOneFrameRunTheSecondInsideTheFirstsStart) {
    Click("Fade1");
    AfterPresent(5, [this] {
        Click("Fade2");
        Click("Fade3");
    });
    RunMainLoop();
    EXPECT_TRUE(SameFrames(frames, Concatenated({Fade1Frames(0, 5), Fade3Frames(Picture()),
                                                 Fade2Frames(Picture()), Fade1Frames(5, 64)})));
}

// Reset overwrites the working image with the picture between levels 99 and 100, yet the frames
// that follow must be the same as in an undisturbed fade.
TEST_F(RunProtocol, ResetDuringAFadeShowsThePictureOnceAndTheFadeGoesOn) {
    Click("Fade2");
    AfterPresent(100, [this] { Click("Reset"); });
    RunMainLoop();
    EXPECT_TRUE(SameFrames(frames, Concatenated({Fade2Frames(Picture(), 0, 100),
                                                 {ToImage(Picture())},
                                                 Fade2Frames(Picture(), 100, 256)})));
}

TEST_F(RunProtocol, CloseEndsThreeNestedRunsInnermostFirstShowingNothingMore) {
    std::vector<int> presentsAtClose;
    Click("Fade1");
    // All three are scheduled while presentCalls is 0, and the count runs on through nested runs,
    // so 3, 6 and 9 are totals, not counts within one effect.
    AfterPresent(3, [this] { Click("Fade2"); });
    AfterPresent(6, [this] { Click("Fade3"); });
    AfterPresent(9, [this] { Close(); });
    RunMainLoop();
    // fade1 showed 3 frames, fade2 3, fade3 3; the close came after the ninth.
    EXPECT_TRUE(SameFrames(frames, Concatenated({Fade1Frames(0, 3), Fade2Frames(Picture(), 0, 3),
                                                 Fade3Frames(Picture(), 0, 3)})));
    // PresentFrame is counted even when nothing can be drawn, so 9 proves that no run went on
    // presenting unseen after the close.
    EXPECT_EQ(presentCalls, 9);
    EXPECT_TRUE(application->Terminated());
    EXPECT_TRUE(StopRequested);
    EXPECT_EQ(application->HandlerDepth(), 0);
    EXPECT_FALSE(window->Display()->CanDraw());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(RunProtocol, ClickQueuedBehindTheCloseRunsUnseenAndTheOuterRunGoesOn) {
    Click("Fade1");
    AfterPresent(3, [this] {
        Close();
        Click("Fade2");
    });
    RunMainLoop();
    // fade2's start cleared the flag: it ran all 256 frames unseen, then
    // fade1 finished its remaining 61, also unseen.
    EXPECT_TRUE(SameFrames(frames, Fade1Frames(0, 3)));
    // frames stops growing once the display cannot draw, so only this count shows that both runs
    // went to their end.
    EXPECT_EQ(presentCalls, 3 + 256 + 61);
    EXPECT_TRUE(application->Terminated());
    EXPECT_EQ(application->HandlerDepth(), 0);
}

// With no effect running, the close ends processing before the click behind it is taken; inside a
// running effect such a click is still handled.
TEST_F(RunProtocol, CloseWhileIdleDropsInputStillQueued) {
    Close();
    Click("Fade1");
    RunMainLoop();
    EXPECT_TRUE(application->Terminated());
    EXPECT_EQ(presentCalls, 0);
}

TEST_F(RunProtocol, WithoutADisplayEveryEffectStillRunsToItsEnd) {
    // Presenting an empty image loses the back buffer: the display cannot draw.
    application->RunHandler([this] { form->PresentFrame(TDIB()); });
    ASSERT_FALSE(window->Display()->CanDraw());
    // The empty image above was counted as well; from zero, the count below is fade2's alone.
    presentCalls = 0;
    Click("Fade2");
    RunMainLoop();
    EXPECT_EQ(presentCalls, 256);
    EXPECT_TRUE(frames.empty());
    // The working image is still computed without a display, and fade2's last level, 255, leaves
    // it equal to the picture.
    EXPECT_EQ(ToImage(form->DXDIB1.DIB), ToImage(Picture()));

    // Fade2 has already left the picture here, so a reset that did nothing would pass; shrinking
    // the image to 1 x 1 makes reset restore both size and pixels.
    form->DXDIB1.DIB.SetSize(1, 1, 8);
    Click("Reset");
    RunMainLoop();
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(ToImage(form->DXDIB1.DIB), ToImage(Picture()));
}
