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

TEST_F(WaterScenes, RainDropsItsFirstDropsWhereTheSequenceSays) {
    struct Drop {
        int afterFrames;
        int page;  // the page the drop was pressed into stays unpropagated
        int x;
        int y;
    };
    for (const Drop drop : {Drop{1, 0, 40, 44}, Drop{2, 1, 243, 69}, Drop{3, 0, 104, 137}}) {
        SetUp();
        Click("Rain");
        AfterPresent(drop.afterFrames, [this] { Close(); });
        RunMainLoop();
        EXPECT_EQ(HeightField[drop.page][drop.x][drop.y], 10 * 25) << drop.x << "," << drop.y;
        TearDown();
    }
}

TEST_F(WaterScenes, SailerAndBouncerStartWhereTheirPathsSay) {
    struct Frame {
        int afterFrames;
        int page;
        std::vector<std::pair<int, int>> drops;
    };
    const Frame expected[] = {
        {1, 0, {{126, 34}}},  // the bouncer's first stamp at (4, 4) is refused
        {2, 1, {{121, 36}, {8, 7}}},
        {3, 0, {{115, 38}, {12, 10}}},
    };
    for (const Frame& frame : expected) {
        SetUp();
        Click("PlayWater");
        AfterPresent(frame.afterFrames, [this] { Close(); });
        RunMainLoop();
        for (const auto [x, y] : frame.drops) {
            EXPECT_EQ(HeightField[frame.page][x][y], 4 * -500) << x << "," << y;
        }
        if (frame.afterFrames == 1) EXPECT_EQ(HeightField[0][4][4], 0);
        TearDown();
    }
}

TEST_F(WaterScenes, MouseDropsMadeBetweenScenesShowWhenTheNextSceneStarts) {
    SendMouse(form->DXDraw1, QEvent::MouseMove, 100, 100);
    EXPECT_EQ(HeightField[CurrentPage][100][100], BuildVariant::MouseMoveDropRadius * -64);
    SendMouse(form->DXDraw1, QEvent::MouseButtonPress, 200, 60);
    EXPECT_EQ(HeightField[CurrentPage][200][60], 15 * -4);

    Click("Water");
    AfterPresent(1, [this] { Close(); });
    RunMainLoop();
    ASSERT_EQ(frames.size(), 1u);
    const QImage picture = ToImage(Picture());
    EXPECT_NE(frames[0].copy(90, 90, 21, 21), picture.copy(90, 90, 21, 21));
    EXPECT_EQ(frames[0].copy(0, 0, 40, 40), picture.copy(0, 0, 40, 40));
}

TEST_F(WaterScenes, MouseOutsideTheAdmittedAreaMakesNoDrop) {
    SendMouse(form->DXDraw1, QEvent::MouseButtonPress, 10, 10);
    SendMouse(form->DXDraw1, QEvent::MouseMove, 0, 50);
    SendMouse(form->DXDraw1, QEvent::MouseMove, 276, 50);
    SendMouse(form->DXDraw1, QEvent::MouseMove, 5, 5);  // only the smaller drop fits here
    int changed = 0;
    for (int x = 0; x < FieldColumns; ++x) {
        for (int y = 0; y < FieldRows; ++y) changed += HeightField[0][x][y] != 0;
    }
    EXPECT_EQ(changed != 0, BuildVariant::MouseMoveDropRadius == 4);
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
