// The water scenes and the mouse through the real window.

#include <QMouseEvent>

#include "WindowFixture.h"
#include "app/BuildVariant.h"

namespace {

void SendMouse(QWidget* widget, QEvent::Type type, int x, int y) {
    const QPointF local(x, y);
    QMouseEvent event(type, local, widget->mapToGlobal(local),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

}  // namespace

using WaterScenes = WindowFixture;

TEST_F(WaterScenes, StillWaterShowsThePictureUnchanged) {
    Click("Water");
    AfterPresent(3, [this] { Close(); });
    RunMainLoop();
    ASSERT_EQ(frames.size(), 3u);
    for (const QImage& frame : frames) EXPECT_EQ(frame, ToImage(Picture()));
    EXPECT_EQ(CurrentPage, 1);
    EXPECT_EQ(NextPage, 0);
}

// After frame n a scene's drops of that frame stay unpropagated in the page
// they were pressed into: page 0 after odd frames, page 1 after even ones.
struct SceneDrops {
    const char* button;
    int afterFrames;
    int height;  // radius x strength, at each drop's centre
    std::vector<std::pair<int, int>> drops;
};

class SceneDropsAt : public WindowFixture, public testing::WithParamInterface<SceneDrops> {};

TEST_P(SceneDropsAt, FrameDropsLandWhereTheirPathsSay) {
    const SceneDrops& expected = GetParam();
    Click(expected.button);
    AfterPresent(expected.afterFrames, [this] { Close(); });
    RunMainLoop();
    const int page = expected.afterFrames % 2 == 1 ? 0 : 1;
    for (const auto& [x, y] : expected.drops) {
        EXPECT_EQ(HeightField[page][x][y], expected.height) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, SceneDropsAt,
    testing::Values(
        // Rain as the first user of the random sequence.
        SceneDrops{"Rain", 1, 10 * 25, {{40, 44}}}, SceneDrops{"Rain", 2, 10 * 25, {{243, 69}}},
        SceneDrops{"Rain", 3, 10 * 25, {{104, 137}}},
        // The sailer circles the middle; the bouncer's first stamp at (4, 4) is refused.
        SceneDrops{"PlayWater", 1, 4 * -500, {{126, 34}}},
        SceneDrops{"PlayWater", 2, 4 * -500, {{121, 36}, {8, 7}}},
        SceneDrops{"PlayWater", 3, 4 * -500, {{115, 38}, {12, 10}}},
        // Back at its start 64 frames later.
        SceneDrops{"PlayWater", 65, 4 * -500, {{126, 34}}}));

TEST_F(WaterScenes, BouncersFirstStampAtTheWallIsRefused) {
    Click("PlayWater");
    AfterPresent(1, [this] { Close(); });
    RunMainLoop();
    EXPECT_EQ(HeightField[0][4][4], 0);
    EXPECT_EQ(HeightField[0][138][92], 40 * -100);
}

// Each build, with the radius of the drop under a moving pointer.
using MouseDropsOfEachBuild = WindowOfEachBuild<int>;

INSTANTIATE_TEST_SUITE_P(Builds, MouseDropsOfEachBuild,
                         testing::Values(OfBuild<int>{&FirstBuild, 8},
                                         OfBuild<int>{&SecondBuild, 4}),
                         BuildName<int>);

TEST_P(MouseDropsOfEachBuild, MouseDropsMadeBetweenScenesShowWhenTheNextSceneStarts) {
    SendMouse(window->Display(), QEvent::MouseMove, 100, 100);
    EXPECT_EQ(HeightField[CurrentPage][100][100], Expect() * -64);
    SendMouse(window->Display(), QEvent::MouseButtonPress, 200, 60);
    EXPECT_EQ(HeightField[CurrentPage][200][60], 15 * -4);

    Click("Water");
    AfterPresent(1, [this] { Close(); });
    RunMainLoop();
    ASSERT_EQ(frames.size(), 1u);
    const QImage picture = ToImage(Picture());
    EXPECT_NE(frames[0].copy(90, 90, 21, 21), picture.copy(90, 90, 21, 21));
    EXPECT_EQ(frames[0].copy(0, 0, 40, 40), picture.copy(0, 0, 40, 40));
}

TEST_P(MouseDropsOfEachBuild, MouseOutsideTheAdmittedAreaMakesNoDrop) {
    SendMouse(window->Display(), QEvent::MouseButtonPress, 10, 10);
    SendMouse(window->Display(), QEvent::MouseMove, 0, 50);
    SendMouse(window->Display(), QEvent::MouseMove, 276, 50);
    SendMouse(window->Display(), QEvent::MouseMove, 5, 5);  // only the smaller drop fits here
    int changed = 0;
    for (int x = 0; x < HeightField.Columns(); ++x) {
        for (int y = 0; y < HeightField.Rows(); ++y) changed += HeightField[0][x][y] != 0;
    }
    EXPECT_EQ(changed != 0, Expect() == 4);
}

TEST_F(WaterScenes, EnlargedDisplayGivesAWorkingImageOfItsSize) {
    ResizeDisplay(300, 200);
    Click("Water");
    AfterPresent(1, [this] { Close(); });
    RunMainLoop();
    ASSERT_EQ(frames.size(), 1u);
    const QImage& frame = frames[0];
    ASSERT_EQ(frame.size(), QSize(300, 200));
    EXPECT_EQ(frame.copy(0, 0, 276, 185), ToImage(Picture()));
    for (int y = 0; y < 200; ++y) EXPECT_EQ(frame.scanLine(y)[276], 0);
    for (int x = 0; x < 300; ++x) EXPECT_EQ(frame.scanLine(185)[x], 0);
    // Beyond the field the new pixel block was cleared and nothing draws there.
    EXPECT_EQ(frame.scanLine(199)[299], 0);
}

TEST_F(WaterScenes, SceneInADisplayWithoutHeightFailsAndTheProgramGoesOn) {
    ResizeDisplay(276, 0);
    Click("Water");
    RunMainLoop();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains("0 x 0")) << errors[0].toStdString();
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(application->HandlerDepth(), 0);

    ResizeDisplay(276, 185);
    Click("Reset");
    RunMainLoop();
    EXPECT_EQ(frames.size(), 1u);
}
