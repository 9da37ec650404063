// The ink pass in each code form, which finds dark pixels by 64-column masks,
// against the plain pass that visits every pixel: whole runs on images of many
// kinds and on widths around the masks' size.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "RunnableForms.h"
#include "SameBlock.h"
#include "core/RandomBelow.h"
#include "core/TDIB.h"
#include "effects/Ink.h"

namespace {

struct ImageKind {
    std::string name;
    std::function<uint8_t(std::mt19937&)> value;
};

const std::vector<ImageKind>& ImageKinds() {
    static const std::vector<ImageKind> kinds = {
        {"light with a few dark pixels",
         [](std::mt19937& r) {
             return static_cast<uint8_t>(r() % 100 == 0 ? r() % 16 : 16 + r() % 240);
         }},
        {"half dark",
         [](std::mt19937& r) { return static_cast<uint8_t>(r() % 2 == 0 ? r() % 16 : r() % 256); }},
        {"any value", [](std::mt19937& r) { return static_cast<uint8_t>(r()); }},
        {"around the threshold",
         [](std::mt19937& r) { return static_cast<uint8_t>(14 + r() % 8); }},
        {"all light", [](std::mt19937& r) { return static_cast<uint8_t>(16 + r() % 240); }},
    };
    return kinds;
}

TDIB MakeImage(int width, int height, const ImageKind& kind, std::mt19937& random) {
    TDIB image;
    image.SetSize(width, height, 8);
    // Padding bytes too: dark padding must neither spread nor be touched.
    for (std::size_t k = 0; k < image.Size(); ++k) image.PBits()[k] = kind.value(random);
    return image;
}

struct Size {
    int width;
    int height;
};

// The picture's size, widths about one and two windows (64) wide and about a
// window and a 16-byte vector, and one-pixel rows and columns.
constexpr Size Sizes[] = {{276, 185}, {1, 9},    {5, 4},  {63, 6},  {64, 5},  {65, 7},
                          {79, 3},    {80, 4},   {81, 2}, {127, 3}, {128, 4}, {129, 5},
                          {200, 30},  {301, 11}, {1, 1},  {9, 1},   {70, 1}};

}  // namespace

TEST(InkFormTest, PassesEqualThePlainPassUntilTheInkSettles) {
    for (CodeForm form : FastForms()) {
        SCOPED_TRACE(NameOf(form));
        std::mt19937 random(23);
        for (const ImageKind& kind : ImageKinds()) {
            for (const Size& size : Sizes) {
                TDIB image = MakeImage(size.width, size.height, kind, random);
                TDIB expected;
                expected.Assign(image);
                for (int pass = 1;; ++pass) {
                    const bool done = InkPass(image, form);
                    ASSERT_EQ(done, InkPass(expected, CodeForm::Plain))
                        << kind.name << ", " << size.width << " x " << size.height << ", pass "
                        << pass;
                    ASSERT_TRUE(SameBlock(image, expected))
                        << kind.name << ", " << size.width << " x " << size.height << ", pass "
                        << pass;
                    if (done) break;
                    ASSERT_LT(pass, 2000);
                }
            }
        }
    }
}

// Light pixels are passed over in windows: a lone dark pixel must be found
// wherever it lies relative to them, the row's end included.
TEST(InkFormTest, LoneDarkPixelIsFoundAtEveryColumn) {
    for (CodeForm form : FastForms()) {
        for (int width = 1; width <= 200; ++width) {
            for (int column = 0; column < width; ++column) {
                TDIB image;
                image.SetSize(width, 3, 8);
                std::memset(image.PBits(), 100, image.Size());
                image.SetPixel(column, 1, 5);
                TDIB expected;
                expected.Assign(image);
                ASSERT_EQ(InkPass(image, form), InkPass(expected, CodeForm::Plain));
                ASSERT_TRUE(SameBlock(image, expected))
                    << "width " << width << ", column " << column << ", " << NameOf(form);
                ASSERT_EQ(image.Pixel(column, 1), 0);
            }
        }
    }
}

TEST(InkFormTest, RunAfterTheSpotsEqualsThePlainRun) {
    TDIB image;
    image.SetSize(276, 185, 8);
    // 18 turns dark from one darkening, so the spots spread over the image,
    // from a few dark pixels to nearly all.
    std::memset(image.PBits(), 18, image.Size());
    RandomState = 0;
    DropInkSpots(image, 276, 185);
    for (CodeForm form : FastForms()) {
        SCOPED_TRACE(NameOf(form));
        TDIB formImage;
        formImage.Assign(image);
        TDIB expected;
        expected.Assign(image);
        int passes = 0;
        for (bool done = false; !done; ++passes) {
            done = InkPass(formImage, form);
            ASSERT_EQ(done, InkPass(expected, CodeForm::Plain)) << "pass " << passes + 1;
            ASSERT_TRUE(SameBlock(formImage, expected)) << "pass " << passes + 1;
        }
        EXPECT_GT(passes, 5);
    }
}

// A black pixel among black ones lowers nothing and may be passed over; one
// beside a pixel not yet black must not be, wherever that pixel lies relative
// to the 64-column masks, across a mask's edge and the row's ends included.
TEST(InkFormTest, BlackPixelBesideOneNotYetBlackIsVisitedAtEveryColumn) {
    for (CodeForm form : FastForms()) {
        for (int width : {1, 2, 3, 63, 64, 65, 66, 127, 128, 129, 130, 200}) {
            for (int row = 0; row < 3; ++row) {
                for (int column = 0; column < width; ++column) {
                    TDIB image;
                    image.SetSize(width, 3, 8);
                    std::memset(image.PBits(), 0, image.Size());
                    image.SetPixel(column, row, 100);
                    TDIB expected;
                    expected.Assign(image);
                    ASSERT_EQ(InkPass(image, form), InkPass(expected, CodeForm::Plain));
                    ASSERT_TRUE(SameBlock(image, expected))
                        << "width " << width << ", pixel (" << column << ", " << row << "), "
                        << NameOf(form);
                    ASSERT_LT(image.Pixel(column, row), 100);
                }
            }
        }
    }
}
