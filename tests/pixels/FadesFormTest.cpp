// The fades' byte operations in every form this processor runs, against the
// plain byte-by-byte rule, for block sizes around the vector's width.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "RunnableForms.h"
#include "SameBlock.h"
#include "core/TDIB.h"
#include "effects/Fades.h"
#include "reference/FadesReference.h"

namespace {

// Fills the whole block through Size(), row padding included, with the low byte of one draw per
// byte. The images therefore depend on the order of calls on the shared generator.
TDIB RandomImage(int width, int height, std::mt19937& random) {
    TDIB image;
    image.SetSize(width, height, 8);
    for (std::size_t k = 0; k < image.Size(); ++k) {
        image.PBits()[k] = static_cast<uint8_t>(random());
    }
    return image;
}

// In pixels of one byte. Rows are padded to a multiple of four bytes, so 9 x 2 takes a block of 24
// bytes, not 18.
struct Size {
    int width;
    int height;
};

// Blocks of fewer, exactly and a few more than 16, 32 and 64 bytes (the
// vectors' widths, and the wasm form's four vectors a step), and the picture's.
constexpr Size Sizes[] = {{1, 1},  {3, 2},  {4, 4},  {9, 2},  {8, 4},  {31, 1}, {32, 1},   {33, 1},
                          {36, 3}, {64, 2}, {17, 4}, {69, 1}, {5, 19}, {97, 7}, {276, 185}};

}  // namespace

// The generator is seeded anew for each form, so all forms meet the same images. Within a level
// the three operations run in a chain on one pair of images, each starting from the result just
// found equal.
TEST(FadesFormTest, EveryLevelEqualsThePlainForm) {
    for (CodeForm form : RunnableForms()) {
        SCOPED_TRACE(NameOf(form));
        std::mt19937 random(5);
        for (const Size& size : Sizes) {
            const TDIB source = RandomImage(size.width, size.height, random);
            // An int counter, since a uint8_t would wrap from 255 to 0 and the loop would never
            // end.
            for (int level = 0; level <= 255; ++level) {
                const auto l = static_cast<uint8_t>(level);
                TDIB lowered = RandomImage(size.width, size.height, random);
                TDIB expected;
                // Copied before the call, so both targets start from the same noise and a byte the
                // rule leaves alone must keep it.
                expected.Assign(lowered);
                LowerToLevel(source, lowered, l, form);
                Reference::LowerToLevel(source, expected, l);
                ASSERT_TRUE(SameBlock(lowered, expected)) << size.width << " x " << size.height;

                RaiseToLevel(source, lowered, l, form);
                Reference::RaiseToLevel(source, expected, l);
                ASSERT_TRUE(SameBlock(lowered, expected)) << size.width << " x " << size.height;

                // Takes no form, so this step repeats the same check for each one.
                FillImage(lowered, l);
                Reference::FillImage(expected, l);
                ASSERT_TRUE(SameBlock(lowered, expected)) << size.width << " x " << size.height;
            }
        }
    }
}

// Source and target are one object, so a form that reads a source byte after overwriting it would
// differ. The reference runs in place too, on its own copy.
TEST(FadesFormTest, SourceThatIsTheTargetEqualsThePlainForm) {
    for (CodeForm form : RunnableForms()) {
        SCOPED_TRACE(NameOf(form));
        std::mt19937 random(6);
        for (const Size& size : Sizes) {
            for (int level : {0, 77, 128, 255}) {
                TDIB image = RandomImage(size.width, size.height, random);
                TDIB expected;
                expected.Assign(image);
                LowerToLevel(image, image, static_cast<uint8_t>(level), form);
                Reference::LowerToLevel(expected, expected, static_cast<uint8_t>(level));
                ASSERT_TRUE(SameBlock(image, expected));
                // Works on the lowered image with the mirrored level: 77 lowers, then 178 raises.
                RaiseToLevel(image, image, static_cast<uint8_t>(255 - level), form);
                Reference::RaiseToLevel(expected, expected, static_cast<uint8_t>(255 - level));
                ASSERT_TRUE(SameBlock(image, expected));
            }
        }
    }
}
