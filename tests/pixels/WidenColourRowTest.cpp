// A colour picture's plane rows widened to the screen's 0xAARRGGBB pixels, at
// widths around the vector's 16 pixels and at screen widths.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "core/WidenPixels.h"

TEST(WidenColourRowTest, EveryPixelIsOpaqueRedGreenBlue) {
    std::mt19937 random(21);
    std::vector<std::size_t> widths;
    for (std::size_t width = 0; width <= 49; ++width) {
        widths.push_back(width);
    }
    widths.insert(widths.end(), {276, 1920, 3840});
    constexpr uint32_t Untouched = 0x12345678;
    for (const std::size_t width : widths) {
        std::vector<uint8_t> red(width);
        std::vector<uint8_t> green(width);
        std::vector<uint8_t> blue(width);
        for (std::size_t x = 0; x < width; ++x) {
            red[x] = static_cast<uint8_t>(random());
            green[x] = static_cast<uint8_t>(random());
            blue[x] = static_cast<uint8_t>(random());
        }
        // One pixel more than the row: it must stay as it was.
        std::vector<uint32_t> out(width + 1, Untouched);
        WidenColourRow(red.data(), green.data(), blue.data(), out.data(), width);
        for (std::size_t x = 0; x < width; ++x) {
            const uint32_t expected =
                0xFF000000U | uint32_t{red[x]} << 16 | uint32_t{green[x]} << 8 | uint32_t{blue[x]};
            ASSERT_EQ(out[x], expected) << "pixel " << x << " of " << width;
        }
        EXPECT_EQ(out[width], Untouched) << "width " << width;
    }
}
