/*
 * Checks the global refraction, sine and cosine tables that BuildTables fills, once against listed
 * values and once against the same formulas recomputed in long double. The fixture rebuilds the
 * tables before each of its tests, so those can run in any order. The last test stands outside the
 * fixture because it must plant values in the height field first and then see what the build
 * clears.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <numeric>

#include "app/BuildTables.h"
#include "core/LookupTables.h"
#include "water/HeightField.h"

class LookupTables : public testing::Test {
protected:
    void SetUp() override { BuildTables(); }
};

TEST_F(LookupTables, RefractionEntries) {
    struct Case {
        int slope;
        int entry;
    };
    for (const Case c :
         {Case{0, 0}, Case{15, 0}, Case{-15, 0}, Case{16, 1}, Case{-16, 1}, Case{19, 1},
          Case{-19, 1}, Case{127, 7}, Case{-127, 7}, Case{128, 8}, Case{-128, 8}, Case{139, 8},
          Case{140, 9}, Case{247, 15}, Case{248, 16}, Case{255, 16}, Case{-256, 16}}) {
        EXPECT_EQ(RefractionTable[c.slope + SlopeOffset], c.entry) << "slope " << c.slope;
    }
    for (int s = 1; s <= 255; ++s) {
        EXPECT_EQ(RefractionTable[s + SlopeOffset], RefractionTable[-s + SlopeOffset]) << s;
    }
    EXPECT_EQ(std::accumulate(std::begin(RefractionTable), std::end(RefractionTable), 0), 3928);
}

// The tables as they were first computed, in x87 extended precision: every
// bit of every entry, so a tiny sine's sign and a -0 count too.
TEST_F(LookupTables, EveryEntryAsInX87ExtendedPrecision) {
    // Where long double has another precision, such as 53 bits when it equals double, the last
    // bits could differ and a bitwise comparison would mean nothing.
    if (std::numeric_limits<long double>::digits != 64) {
        GTEST_SKIP() << "long double is not x87 extended precision here";
    }
    const long double pi = std::numbers::pi_v<long double>;
    for (int i = 0; i < AngleSteps; ++i) {
        const long double degrees = static_cast<long double>(i * 360) / 511.0L;
        const long double radians = degrees * pi / 180.0L;
        EXPECT_EQ(std::bit_cast<uint32_t>(SinTable[i]),
                  std::bit_cast<uint32_t>(static_cast<float>(std::sin(radians))))
            << "sine " << i;
        EXPECT_EQ(std::bit_cast<uint32_t>(CosTable[i]),
                  std::bit_cast<uint32_t>(static_cast<float>(std::cos(radians))))
            << "cosine " << i;
    }
    for (int s = -SlopeOffset; s < SlopeCount - SlopeOffset; ++s) {
        // Integer division truncates toward zero, so -15 gives -3 just as 15 gives 3, and both
        // reach entry 0; rounding down would give -4 and entry 1.
        const int y = s / 4;
        const long double alpha = std::atan(static_cast<long double>(y));
        const long double beta = std::asin(std::sin(alpha) / 4.0L);
        const long double d = y * std::tan(beta);
        // Slope 16 gives y = 4, where d is exactly 1 in theory, so a rounding error just below it
        // would truncate to 0.
        EXPECT_EQ(RefractionTable[s + SlopeOffset], static_cast<int>(d)) << "slope " << s;
    }
}

TEST_F(LookupTables, SinesAndCosinesOfTellingEntries) {
    EXPECT_EQ(SinTable[0], 0.0f);
    EXPECT_EQ(CosTable[0], 1.0f);
    // The listed values carry seven decimals.
    constexpr float Listed = 6e-8f;
    EXPECT_NEAR(SinTable[1], 0.0122956f, Listed);
    EXPECT_NEAR(CosTable[1], 0.9999244f, Listed);
    EXPECT_NEAR(SinTable[128], 0.9999953f, Listed);
    EXPECT_NEAR(CosTable[128], -0.0030740f, Listed);
    EXPECT_NEAR(SinTable[256], -0.0061479f, Listed);
    EXPECT_NEAR(CosTable[256], -0.9999811f, Listed);
    EXPECT_NEAR(SinTable[384], -0.9999575f, Listed);
    EXPECT_NEAR(CosTable[384], 0.0092218f, Listed);
    EXPECT_EQ(CosTable[511], 1.0f);
    // 360 degrees in extended precision: a tiny positive sine, not double's -2.4e-16.
    EXPECT_GT(SinTable[511], 0.0f);
    EXPECT_LT(SinTable[511], 1e-18f);
    EXPECT_EQ(SinTable[896 & AngleMask], SinTable[384]);
    EXPECT_EQ(SinTable[512 & AngleMask], SinTable[0]);
}

// A full turn is 511 steps, so 90 degrees would be entry 127.75: the peak falls between entries,
// and 128, the nearest, stays just under 1.
TEST_F(LookupTables, LargestSineStaysBelowOne) {
    EXPECT_EQ(*std::max_element(std::begin(SinTable), std::end(SinTable)), SinTable[128]);
    EXPECT_LT(SinTable[128], 1.0f);
}

TEST(LookupTablesBuild, ClearsTheHeightField) {
    CurrentPage = 0;
    NextPage = 0;
    HeightField[0][10][10] = 5;
    HeightField[1][10][10] = 7;
    BuildTables();
    EXPECT_EQ(HeightField[0][10][10], 0);
    // Both indices are 0 before any water scene, so only page 0 is cleared.
    EXPECT_EQ(HeightField[1][10][10], 7);
    // The height field is global, so the planted 7 is taken back for later tests.
    HeightField[1][10][10] = 0;
}
