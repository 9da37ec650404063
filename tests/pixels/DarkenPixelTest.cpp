/*
 * Checks DarkenPixel, a byte subtraction that stops at zero, in two ways. A table of hand-picked
 * cases covers the edges around each amount, and a sweep compares all 256 x 256 input pairs with
 * the definition written out in int.
 */
#include <gtest/gtest.h>

#include "effects/DarkenPixel.h"

namespace {

struct DarkenCase {
    // Held as int so that a failure prints numbers: a uint8_t would be streamed as a character.
    int value;
    int amount;
    int expected;
};

// The amounts the program uses: 8, 4, 2 (ink) and 4, 2 (decay of the turns).
constexpr DarkenCase DarkenCases[] = {
    {0, 2, 0},     {0, 4, 0},     {0, 8, 0},     // 0 stays 0
    {1, 2, 0},     {2, 2, 0},     {3, 2, 1},     // step 2: 2 -> 0, 3 -> 1
    {1, 4, 0},     {4, 4, 0},     {5, 4, 1},     // step 4: 4 -> 0, 5 -> 1
    {7, 8, 0},     {8, 8, 0},     {9, 8, 1},     // the dark pixel itself
    {15, 8, 7},    {16, 4, 12},   {100, 2, 98},  //
    {255, 4, 251}, {255, 2, 253}, {255, 8, 247},
    {128, 4, 124},  // above 127: an unsigned comparison
    {200, 0, 200}, {0, 0, 0},     {3, 255, 0},
    {255, 255, 0},
};

TEST(DarkenPixelTest, LowersWithAFloorAtZero) {
    for (const DarkenCase& c : DarkenCases) {
        EXPECT_EQ(DarkenPixel(static_cast<uint8_t>(c.value), static_cast<uint8_t>(c.amount)),
                  c.expected)
            << c.value << " darkened by " << c.amount;
    }
}

TEST(DarkenPixelTest, AgreesWithTheDefinitionEverywhere) {
    for (int v = 0; v < 256; ++v) {
        for (int d = 0; d < 256; ++d) {
            // Equal values take the 0 branch, and int operands keep the subtraction from wrapping.
            const int expected = v > d ? v - d : 0;
            ASSERT_EQ(DarkenPixel(static_cast<uint8_t>(v), static_cast<uint8_t>(d)), expected)
                << v << " darkened by " << d;
        }
    }
}

}  // namespace
