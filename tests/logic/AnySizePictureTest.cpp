// The window's logic on a picture of any size set before any input, and with
// the random source started elsewhere: the effects play at the picture's size,
// the pointer stirs all of it, and the stored picture set anew plays exactly
// as the stored one.

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "HeadlessPlatform.h"
#include "core/ColourPlanes.h"
#include "core/TDIB.h"
#include "water/HeightField.h"
#include "water/SceneDrops.h"

namespace {

using SetUp = std::function<void(TfrmVorlume& form, HeadlessDisplay& display)>;

struct Play {
    const char* button;
    int frames;                   // 0: the effect ends by itself
    const char* first = nullptr;  // a button clicked before, if any
};

// The frames a click on the button shows from the program's start with the
// random source at seed; the window is closed after `frames` calls of
// PresentFrame (never when 0).
std::vector<ShownFrame> Frames(const Play& play, uint32_t seed, const SetUp& setUp = {}) {
    StartFresh(seed);
    HeadlessDisplay display;
    HeadlessApplication application;
    TfrmVorlume form(FirstBuild, application);
    form.DXDraw1.Attach(&display);
    if (setUp) {
        setUp(form, display);
    }
    if (play.first != nullptr) {
        form.Click(*form.ButtonNamed(play.first));
    }
    int calls = 0;
    form.OnPresentFrameReturned = [&] {
        if (++calls == play.frames) {
            application.inputs.emplace_back([&form] { form.CloseRequested(); });
        }
    };
    form.Click(*form.ButtonNamed(play.button));
    StopRequested = false;
    HeightField.FitPicture(276, 185);
    return display.shown;
}

TDIB GreyPicture(int width, int height) {
    TDIB picture;
    picture.SetSize(width, height, 8);
    picture.ColorTable() = GreyRampPalette();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.SetPixel(x, y, (x * 7 + y * 13) % 200 + 30);
        }
    }
    return picture;
}

ColourPlanes ColourPicture(int width, int height) {
    ColourPlanes planes;
    for (std::size_t c = 0; c < ChannelCount; ++c) {
        planes.planes[c] = GreyPicture(width, height);
        planes.planes[c].SetPixel(static_cast<int>(c), 0, 0);
    }
    return planes;
}

SetUp PictureOfSize(int width, int height, bool colour) {
    return [=](TfrmVorlume& form, HeadlessDisplay& display) {
        if (colour) {
            form.SetPicture(ColourPicture(width, height));
        } else {
            form.SetPicture(GreyPicture(width, height));
        }
        display.width = width;
        display.height = height;
    };
}

// Ink spreads over what is shown: the picture, once Reset has shown it.
constexpr Play Plays[] = {{"Rain", 40}, {"PlayWater", 40}, {"Water", 5}, {"Ink", 0, "Reset"},
                          {"Fade1", 0}, {"Fade2", 0},      {"Rotate", 0}};

}  // namespace

TEST(AnySizePicture, TheStoredPictureSetAnewPlaysAsTheStoredOne) {
    for (const Play& play : Plays) {
        const std::vector<ShownFrame> stored = Frames(play, 0);
        const std::vector<ShownFrame> setAnew =
            Frames(play, 0, [](TfrmVorlume& form, HeadlessDisplay&) {
                const TDIB picture = form.Background.DIB;
                form.SetPicture(picture);
            });
        EXPECT_EQ(setAnew, stored) << play.button;
    }
}

TEST(AnySizePicture, EveryFrameHasThePicturesSize) {
    struct Size {
        int width;
        int height;
        bool colour;
    };
    for (const Size size : {Size{320, 200, false}, Size{31, 17, true}, Size{90, 300, false}}) {
        for (const Play& play : Plays) {
            const std::vector<ShownFrame> frames =
                Frames(play, 0, PictureOfSize(size.width, size.height, size.colour));
            ASSERT_FALSE(frames.empty()) << play.button;
            for (const ShownFrame& frame : frames) {
                ASSERT_EQ(frame.width, size.width) << play.button;
                ASSERT_EQ(frame.height, size.height) << play.button;
                ASSERT_EQ(frame.channels, size.colour ? 3 : 1) << play.button;
            }
        }
    }
}

TEST(AnySizePicture, ThePointerStirsTheWholePicture) {
    StartFresh();
    HeadlessApplication application;
    TfrmVorlume form(FirstBuild, application);
    form.SetPicture(GreyPicture(400, 300));
    ASSERT_EQ(HeightField.Columns(), 401);
    ASSERT_EQ(HeightField.Rows(), 301);
    struct Move {
        int x;
        int y;
    };
    // Beyond the window's 276 x 185, inside the picture.
    for (const Move move : {Move{350, 250}, Move{300, 100}, Move{100, 280}, Move{385, 285}}) {
        ClearHeightField();
        form.DXDraw1MouseMove(&form, {}, move.x, move.y);
        EXPECT_NE(HeightField[CurrentPage][move.x][move.y], 0) << move.x << ", " << move.y;
    }
    HeightField.FitPicture(276, 185);
}

TEST(AnySizePicture, TheSeedMovesRainAndInk) {
    for (const Play& play : {Play{"Rain", 30}, Play{"Ink", 0, "Reset"}}) {
        const std::vector<ShownFrame> start = Frames(play, 0);
        const std::vector<ShownFrame> one = Frames(play, 1);
        const std::vector<ShownFrame> last = Frames(play, std::numeric_limits<uint32_t>::max());
        EXPECT_NE(one, start) << play.button;
        EXPECT_NE(last, start) << play.button;
        EXPECT_NE(last, one) << play.button;
    }
}
