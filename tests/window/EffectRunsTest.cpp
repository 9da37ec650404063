// Whole runs of the turning effects and ink through the real window.

#include "WindowFixture.h"

namespace {

struct TurnRun {
    const char* button;
    int frames;
};

class TurnRuns : public WindowFixture, public testing::WithParamInterface<TurnRun> {};

}  // namespace

TEST_P(TurnRuns, FinishedRunShowsItsFramesThenThePicture) {
    Click("Reset");
    Click(GetParam().button);
    RunMainLoop();
    ASSERT_EQ(static_cast<int>(frames.size()), 1 + GetParam().frames + 1);
    // Every run's first and last frame shows the picture upright (k = 384);
    // only pixels whose source lies outside it (the corners) differ by decay.
    const QRect middle(40, 30, 196, 125);
    EXPECT_EQ(frames[1].copy(middle), frames[GetParam().frames].copy(middle));
    EXPECT_NE(frames[1].copy(middle), frames[GetParam().frames / 2].copy(middle));
    EXPECT_EQ(frames.back(), ToImage(Picture()));
}

TEST_P(TurnRuns, StoppedRunKeepsItsLastFrameWithoutReset) {
    Click("Reset");
    Click(GetParam().button);
    AfterPresent(1 + 10, [this] { Close(); });
    RunMainLoop();
    ASSERT_EQ(frames.size(), 11u);
    EXPECT_EQ(ToImage(form->DXDIB1.DIB), frames.back());
    EXPECT_NE(frames.back(), ToImage(Picture()));
}

INSTANTIATE_TEST_SUITE_P(Effects, TurnRuns,
                         testing::Values(TurnRun{"Rotate", 65}, TurnRun{"Distort", 34},
                                         TurnRun{"Distort2", 129}),
                         [](const auto& info) { return std::string(info.param.button); });

using InkRun = WindowFixture;

TEST_F(InkRun, AsTheFirstActionShowsOneBlackFrame) {
    Click("Ink");
    RunMainLoop();
    ASSERT_EQ(frames.size(), 1u);
    QImage black(276, 185, QImage::Format_Grayscale8);
    black.fill(0);
    EXPECT_EQ(frames[0], black);
}

TEST_F(InkRun, OnThePictureSpreadsUntilItSettles) {
    Click("Reset");
    Click("Ink");
    RunMainLoop();
    ASSERT_GT(frames.size(), 3u);
    // Each pass only darkens.
    for (std::size_t f = 2; f < frames.size(); ++f) {
        for (int y = 0; y < 185; y += 7) {
            for (int x = 0; x < 276; x += 5) {
                ASSERT_LE(frames[f].scanLine(y)[x], frames[f - 1].scanLine(y)[x]);
            }
        }
    }
    // The picture itself is never touched.
    EXPECT_EQ(frames[0], ToImage(Picture()));
}

using NestedMismatch = WindowFixture;

TEST_F(NestedMismatch, FadeResumingOnTheEmptyImageOfAFailedWaterSceneEndsWithAnError) {
    // "water" in a display area without height fails at its first frame; its
    // start had cleared the flag, so fade2 resumes on the empty working image.
    Click("Fade2");
    AfterPresent(3, [this] {
        window->resize(276, 56);
        Click("Water");
    });
    RunMainLoop();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(errors[0].contains("0 x 0")) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].contains("empty")) << errors[1].toStdString();
    EXPECT_EQ(presentCalls, 3);
    EXPECT_EQ(application->HandlerDepth(), 0);
}

TEST_F(NestedMismatch, TurnResumingOnAWorkingImageOfAnotherSizeEndsWithAnError) {
    // What a nested water scene in a larger display area leaves behind when
    // the effect around it resumes.
    Click("Rotate");
    AfterPresent(
        3, [this] { application->PostInput([this] { form->DXDIB1.DIB.SetSize(300, 200, 8); }); });
    RunMainLoop();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains("300 x 200")) << errors[0].toStdString();
    EXPECT_EQ(presentCalls, 3);
}
