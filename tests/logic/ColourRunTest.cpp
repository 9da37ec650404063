// A colour run plays the grey run's script with the same random numbers,
// drops, angles and frame count, only on three planes: channel c of every
// colour frame is the frame the grey run of plane c shows. Ink alone may run
// longer in colour, until no plane has ink left to spread.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "HeadlessScript.h"
#include "core/ColourPlanes.h"

namespace {

// Red the stored picture, green its inverse, blue a pattern with dark runs,
// so that no two planes share a pixel rule and every plane has ink to spread.
ColourPlanes UnlikePicture(const TDIB& stored) {
    ColourPlanes colour;
    colour.SetSize(stored.Width(), stored.Height());
    for (int y = 0; y < stored.Height(); ++y) {
        for (int x = 0; x < stored.Width(); ++x) {
            const uint8_t grey = stored.ScanLine(y)[x];
            colour[Channel::Red].ScanLine(y)[x] = grey;
            colour[Channel::Green].ScanLine(y)[x] = static_cast<uint8_t>(255 - grey);
            colour[Channel::Blue].ScanLine(y)[x] =
                static_cast<uint8_t>((x * 37 + y * 91) ^ (x * y));
        }
    }
    return colour;
}

// One play from a fresh program, outside the test's own fixture.
class Play : public HeadlessScript {
public:
    void TestBody() override {}

    // The frames a script shows on the stored picture's size with this
    // picture: grey when it is one plane, colour when it is three.
    static std::vector<ShownFrame> Of(const std::string& script, const ColourPlanes& colour) {
        Play play;
        play.SetUp();
        play.form->BackgroundPlanes = colour;
        play.Run(script);
        return play.display.shown;
    }
    static std::vector<ShownFrame> Of(const std::string& script, const TDIB& plane) {
        Play play;
        play.SetUp();
        play.form->Background.DIB.Assign(plane);
        play.Run(script);
        return play.display.shown;
    }
    static TDIB StoredPicture() {
        Play play;
        play.SetUp();
        TDIB picture;
        picture.Assign(play.form->Background.DIB);
        return picture;
    }

private:
    void Run(const std::string& script) { HeadlessScript::Play(script, 5000); }
};

// The stored picture's palette with plane c's pixels.
TDIB GreyPlane(const TDIB& stored, const ColourPlanes& colour, std::size_t c) {
    TDIB plane;
    plane.Assign(stored);
    for (int y = 0; y < stored.Height(); ++y) {
        std::copy_n(colour.planes[c].ScanLine(y), stored.Width(), plane.ScanLine(y));
    }
    return plane;
}

struct ColourCase {
    const char* name;
    const char* script;
};

class ColourRun : public testing::TestWithParam<ColourCase> {};

}  // namespace

TEST_P(ColourRun, EveryChannelIsTheGreyRunOfItsPlane) {
    const TDIB stored = Play::StoredPicture();
    const ColourPlanes colour = UnlikePicture(stored);
    const std::vector<ShownFrame> shown = Play::Of(GetParam().script, colour);
    ASSERT_FALSE(shown.empty());
    std::size_t longestGrey = 0;
    for (std::size_t c = 0; c < ChannelCount; ++c) {
        const std::vector<ShownFrame> grey =
            Play::Of(GetParam().script, GreyPlane(stored, colour, c));
        longestGrey = std::max(longestGrey, grey.size());
        // Ink may go on in colour after this plane settled; nothing else may.
        ASSERT_LE(grey.size(), shown.size()) << "plane " << c;
        for (std::size_t k = 0; k < grey.size(); ++k) {
            ASSERT_EQ(shown[k].channels, 3) << "frame " << k;
            ASSERT_EQ(ChannelOf(shown[k], c), grey[k]) << "plane " << c << ", frame " << k;
        }
    }
    // Only ink, last in its script, may outlast the grey runs.
    if (std::string(GetParam().script).find("Ink") == std::string::npos) {
        EXPECT_EQ(shown.size(), longestGrey);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ColourRun,
    testing::Values(
        ColourCase{"Fade1", "click Fade1\n"}, ColourCase{"Fade2", "click Fade2\n"},
        ColourCase{"Fade3", "click Fade3\n"}, ColourCase{"Rotate", "click Rotate\n"},
        ColourCase{"Distort", "click Distort\n"}, ColourCase{"Distort2", "click Distort2\n"},
        ColourCase{"Reset", "click Reset\n"},
        ColourCase{"NestedTurnsAndFades",
                   "click Distort2\nframes 20\nclick Fade3\nframes 30\nclick Rotate\n"},
        ColourCase{"RainWithMouse",
                   "click Rain\nframes 5\ndown 100 80\nmove 50 60\nmove 51 61\nframes 40\n"
                   "click Fade2\nframes 3\nclose\n"},
        ColourCase{"PlayWaterResized", "resize 400 300\nclick PlayWater\nframes 80\nclose\n"},
        ColourCase{"StillWaterStirred",
                   "down 138 92\nclick Water\nframes 10\nmove 20 20\nframes 30\nclose\n"},
        ColourCase{"InkOnThePicture", "click Reset\nclick Ink\n"},
        ColourCase{"InkAfterRotate", "click Rotate\nframes 100\nclick Ink\n"}),
    [](const testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });
