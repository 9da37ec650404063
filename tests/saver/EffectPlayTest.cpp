// Every effect the saver starts plays as in a newly started program after
// "reset", with the seed as its random source's start, whatever ran before; the
// saver's stop ends even the water scenes, leaving the display as it was.

#include <gtest/gtest.h>

#include <vector>

#include "app/StopRequested.h"
#include "logic/HeadlessPlatform.h"
#include "saver/EffectPlay.h"
#include "water/HeightField.h"

namespace {

// Asks for a stop from the given message processing on, as the saver does at
// a cycle's end.
class StoppingApplication : public HeadlessApplication {
public:
    explicit StoppingApplication(int stopFrom) : stopFrom_(stopFrom) {}
    void ProcessMessages() override {
        if (++calls_ >= stopFrom_) {
            StopRequested = true;
        }
    }

private:
    int stopFrom_;
    int calls_ = 0;
};

std::vector<ShownFrame> Played(const char* button, uint32_t seed, int stopFrom = 1 << 30,
                               const PlayPicture& picture = {}) {
    HeadlessDisplay display;
    StoppingApplication application(stopFrom);
    PlayEffect(FirstBuild, button, picture, seed, display, application);
    EXPECT_TRUE(display.canDraw);
    return display.shown;
}

// The frames of "reset" and then the button in a newly started program.
std::vector<ShownFrame> FreshFrames(const char* button) {
    StartFresh();
    HeadlessDisplay display;
    HeadlessApplication application;
    TfrmVorlume form(FirstBuild, application);
    form.DXDraw1.Attach(&display);
    form.Click(form.Reset);
    form.Click(*form.ButtonNamed(button));
    return display.shown;
}

// Leaves the global state as a long run would: drops in the water, the
// random source moved on, a stop requested.
void Disturb() {
    Played("Rain", 99, 40);
    StampDrop(100, 100, 30, 500);
    StopRequested = true;
}

class EndingEffect : public testing::TestWithParam<const char*> {};

TEST_P(EndingEffect, SeedZeroFromAnyStateShowsTheFramesOfAFreshProgram) {
    const std::vector<ShownFrame> fresh = FreshFrames(GetParam());
    Disturb();
    EXPECT_TRUE(Played(GetParam(), 0) == fresh);
}

INSTANTIATE_TEST_SUITE_P(Effects, EndingEffect,
                         testing::Values("Fade1", "Fade2", "Fade3", "Rotate", "Distort", "Distort2",
                                         "Ink"));

// The effects that draw random numbers: ink's spots and the rain's drops.
TEST(EffectPlay, TheSeedStartsTheRandomSource) {
    for (const char* button : {"Ink", "Rain"}) {
        const std::vector<ShownFrame> seedZero = Played(button, 0, 60);
        const std::vector<ShownFrame> seedOne = Played(button, 1, 60);
        EXPECT_TRUE(seedOne != seedZero) << button;
        Disturb();
        EXPECT_TRUE(Played(button, 1, 60) == seedOne) << button;
    }
}

class WaterScene : public testing::TestWithParam<const char*> {};

TEST_P(WaterScene, EndsAtTheStopAndReplaysFromStillWater) {
    constexpr int Frames = 50;
    // The start's own message processing comes before the first frame.
    const std::vector<ShownFrame> first = Played(GetParam(), 7, Frames + 1);
    ASSERT_EQ(first.size(), std::size_t{Frames + 1});  // after reset's
    Disturb();
    EXPECT_TRUE(Played(GetParam(), 7, Frames + 1) == first);
}

INSTANTIATE_TEST_SUITE_P(Scenes, WaterScene, testing::Values("Rain", "PlayWater"));

TEST(EffectPlay, PlaysOnAColourPictureInColour) {
    PlayPicture picture;
    picture.colour.SetSize(276, 185);
    for (int y = 0; y < 185; ++y) {
        for (int x = 0; x < 276; ++x) {
            picture.colour[Channel::Red].ScanLine(y)[x] = static_cast<uint8_t>(x);
            picture.colour[Channel::Blue].ScanLine(y)[x] = static_cast<uint8_t>(y);
        }
    }
    const std::vector<ShownFrame> frames = Played("Fade3", 0, 1 << 30, picture);
    ASSERT_FALSE(frames.empty());
    // Fade3 ends on the picture itself.
    EXPECT_EQ(frames.back(), Snapshot(picture.colour));
}

}  // namespace
