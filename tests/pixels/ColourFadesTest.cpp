// The fades on a colour picture: in every code form, each channel is exactly
// the plain grey fade of its plane, padding included; and a picture or working
// image that is not a whole colour picture of the other's size is refused
// before any plane is written.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "RunnableForms.h"
#include "SameBlock.h"
#include "UnlikePlanes.h"
#include "core/ColourPlanes.h"
#include "core/TDIB.h"
#include "effects/Fades.h"

namespace {

// One fade in colour in the given form, and the same fade on a grey image in
// the plain form, the rule each channel must follow.
struct Fade {
    std::string name;
    std::function<void(const ColourPlanes&, ColourPlanes&, uint8_t, CodeForm)> colour;
    std::function<void(const TDIB&, TDIB&, uint8_t)> grey;
};

const std::vector<Fade>& Fades() {
    static const std::vector<Fade> fades = {
        {"fill", [](const ColourPlanes&, ColourPlanes& t, uint8_t v, CodeForm) { FillImage(t, v); },
         [](const TDIB&, TDIB& t, uint8_t v) { FillImage(t, v); }},
        {"lower",
         [](const ColourPlanes& s, ColourPlanes& t, uint8_t v, CodeForm f) {
             LowerToLevel(s, t, v, f);
         },
         [](const TDIB& s, TDIB& t, uint8_t v) { LowerToLevel(s, t, v, CodeForm::Plain); }},
        {"raise",
         [](const ColourPlanes& s, ColourPlanes& t, uint8_t v, CodeForm f) {
             RaiseToLevel(s, t, v, f);
         },
         [](const TDIB& s, TDIB& t, uint8_t v) { RaiseToLevel(s, t, v, CodeForm::Plain); }},
    };
    return fades;
}

struct Size {
    int width;
    int height;
};

// Padded rows, blocks about the vector's width, the program's picture.
constexpr Size Sizes[] = {{5, 3}, {31, 1}, {33, 2}, {97, 7}, {276, 185}};

constexpr int Levels[] = {0, 1, 77, 128, 207, 208, 255};

TEST(ColourFadesTest, EachChannelIsThePlainGreyFadeOfItsPlane) {
    for (CodeForm form : RunnableForms()) {
        for (const Fade& fade : Fades()) {
            for (const Size& size : Sizes) {
                const ColourPlanes picture = UnlikePlanes(size.width, size.height);
                for (int level : Levels) {
                    SCOPED_TRACE(NameOf(form) + " " + fade.name + " " + std::to_string(size.width) +
                                 " x " + std::to_string(size.height) + " level " +
                                 std::to_string(level));
                    // A working image of other planes again, so every byte must be written.
                    ColourPlanes working = UnlikePlanes(size.width, size.height, 7 + level);
                    ColourPlanes expected = CopyOf(working);
                    fade.colour(picture, working, static_cast<uint8_t>(level), form);
                    for (std::size_t c = 0; c < ChannelCount; ++c) {
                        fade.grey(picture.planes[c], expected.planes[c],
                                  static_cast<uint8_t>(level));
                        ASSERT_TRUE(SameBlock(working.planes[c], expected.planes[c]))
                            << "channel " << c;
                    }
                }
            }
        }
    }
}

TEST(ColourFadesTest, PictureMayBeTheWorkingImageItself) {
    for (CodeForm form : RunnableForms()) {
        for (const Fade& fade : Fades()) {
            SCOPED_TRACE(NameOf(form) + " " + fade.name);
            ColourPlanes image = UnlikePlanes(97, 7);
            ColourPlanes expected = CopyOf(image);
            fade.colour(image, image, 128, form);
            for (std::size_t c = 0; c < ChannelCount; ++c) {
                fade.grey(expected.planes[c], expected.planes[c], 128);
                ASSERT_TRUE(SameBlock(image.planes[c], expected.planes[c])) << "channel " << c;
            }
        }
    }
}

// ---- Refusals: the message, and no byte of either picture written.

// A colour picture of the given plane sizes, red, green and blue; 0 x 0 is an
// empty plane.
ColourPlanes Planes(Size red, Size green, Size blue, int value) {
    ColourPlanes colour;
    const Size sizes[] = {red, green, blue};
    for (std::size_t c = 0; c < ChannelCount; ++c) {
        colour.planes[c] =
            PlaneOf(sizes[c].width, sizes[c].height, [&](int, int) { return value; });
    }
    return colour;
}

std::vector<std::vector<uint8_t>> BlocksOf(const ColourPlanes& colour) {
    std::vector<std::vector<uint8_t>> blocks;
    for (const TDIB& plane : colour.planes) {
        blocks.emplace_back(plane.PBits(), plane.PBits() + plane.Size());
    }
    return blocks;
}

template <typename F>
std::string ErrorOf(F f) {
    try {
        f();
    } catch (const EDIBError& error) {
        return error.what();
    }
    return "";
}

constexpr Size Whole{276, 185};
constexpr Size None{0, 0};

struct RefusalCase {
    Size picture[ChannelCount];
    Size working[ChannelCount];
    const char* message;
};

// A plane found wrong after the others would, checked plane by plane, leave
// the others written: the blue plane's cases show that.
const RefusalCase RefusalCases[] = {
    {{None, None, None}, {Whole, Whole, Whole}, "The picture is empty"},
    {{Whole, Whole, Whole}, {None, None, None}, "The working image is empty"},
    {{Whole, Whole, {275, 185}},
     {Whole, Whole, Whole},
     "The picture's blue plane is 275 x 185, not its red plane's 276 x 185"},
    {{Whole, Whole, Whole},
     {Whole, Whole, {276, 184}},
     "The working image's blue plane is 276 x 184, not its red plane's 276 x 185"},
    {{Whole, Whole, Whole},
     {Whole, None, Whole},
     "The working image's green plane is 0 x 0, not its red plane's 276 x 185"},
    {{Whole, Whole, Whole},
     {{300, 200}, {300, 200}, {300, 200}},
     "The working image is 300 x 200, not the picture's 276 x 185"},
    {{Whole, Whole, Whole},
     {{275, 185}, Whole, Whole},
     "The working image's green plane is 276 x 185, not its red plane's 275 x 185"},
};

TEST(ColourFadesTest, LowerAndRaiseRefuseBeforeWritingAnyPlane) {
    for (CodeForm form : RunnableForms()) {
        for (const Fade& fade : Fades()) {
            if (fade.name == "fill") continue;  // takes no picture
            for (const RefusalCase& c : RefusalCases) {
                SCOPED_TRACE(NameOf(form) + " " + fade.name + ": " + c.message);
                const ColourPlanes picture = Planes(c.picture[0], c.picture[1], c.picture[2], 7);
                ColourPlanes working = Planes(c.working[0], c.working[1], c.working[2], 99);
                const auto before = BlocksOf(working);
                EXPECT_EQ(ErrorOf([&] { fade.colour(picture, working, 200, form); }), c.message);
                EXPECT_EQ(BlocksOf(working), before);
            }
        }
    }
}

TEST(ColourFadesTest, FillRefusesAnEmptyOrUnevenImageBeforeWritingAnyPlane) {
    const struct {
        Size planes[ChannelCount];
        const char* message;
    } cases[] = {
        {{None, None, None}, "The working image is empty"},
        {{Whole, Whole, {276, 184}},
         "The working image's blue plane is 276 x 184, not its red plane's 276 x 185"},
        {{Whole, None, Whole},
         "The working image's green plane is 0 x 0, not its red plane's 276 x 185"},
    };
    for (const auto& c : cases) {
        ColourPlanes working = Planes(c.planes[0], c.planes[1], c.planes[2], 99);
        const auto before = BlocksOf(working);
        EXPECT_EQ(ErrorOf([&] { FillImage(working, 3); }), c.message);
        EXPECT_EQ(BlocksOf(working), before) << c.message;
    }
}

}  // namespace
