/*
 * Checks the integer-based Extended arithmetic against the processor's own long double. Operands
 * come from a repeatable Sequence, are converted with ToLongDouble, and the reference result is
 * brought back with FromLongDouble or compared as float bits. Products and quotients must match in
 * all 64 significand bits, sines and cosines after rounding to float. The fixture skips the tests
 * where long double has another format.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "core/ExtendedPrecision.h"

// The reference is long double where it is x87 extended precision (x86-64).
namespace {

constexpr bool LongDoubleIsX87 = std::numeric_limits<long double>::digits == 64;

long double ToLongDouble(Extended x) {
    return std::ldexp(static_cast<long double>(x.significand), x.exponent);
}

Extended FromLongDouble(long double value) {
    // Zero has no leading bit to normalise; the path below would give it exponent -64, unequal to
    // the all-zero form.
    if (value == 0) {
        return {};
    }
    int exponent = 0;
    const long double fraction = std::frexp(value, &exponent);
    // frexp leaves a fraction from 0.5 up to 1, so scaling by 2^64 sets bit 63. For 1 that is
    // significand 2^63 with exponent -63. Negative values do not fit the unsigned significand.
    return {static_cast<uint64_t>(std::ldexp(fraction, 64)), exponent - 64};
}

// A fixed pseudo-random sequence, so that a failure repeats.
class Sequence {
public:
    uint64_t Next() {
        // Each shift-and-xor step is reversible, so a state that starts nonzero never becomes zero
        // and sticks there.
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    int Below(int bound) { return static_cast<int>(Next() % static_cast<uint64_t>(bound)); }

private:
    uint64_t state_ = 0x9E37'79B9'7F4A'7C15;
};

// Significands of every length: full ones make sticky bits, short ones make
// products and quotients that fall exactly halfway.
Extended Operand(Sequence& sequence) {
    const int length = 1 + sequence.Below(64);
    // Keeps the top length bits, with bit 63 set: length 1 leaves just 2^63. The shift is at most
    // 63, which is defined for 64 bits.
    const uint64_t significand = (sequence.Next() | uint64_t{1} << 63) >> (64 - length)
                                                                              << (64 - length);
    // Exponents from -100 to -21 keep results far from overflow and underflow.
    return {significand, sequence.Below(80) - 100};
}

// Comparing bits tells -0 from +0, which == on floats does not.
uint32_t Bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

}  // namespace

class ExtendedPrecision : public testing::Test {
protected:
    void SetUp() override {
        if (!LongDoubleIsX87) {
            GTEST_SKIP() << "long double is not x87 extended precision here";
        }
    }
};

TEST_F(ExtendedPrecision, PiIsLongDoublePi) {
    EXPECT_EQ(ToLongDouble(ExtendedPi), std::numbers::pi_v<long double>);
}

TEST_F(ExtendedPrecision, IntegersAreNormalised) {
    for (const uint64_t value : {uint64_t{0}, uint64_t{1}, uint64_t{511}, ~uint64_t{0}}) {
        // 511 has nine bits, so it moves up 55 places and gets exponent -55.
        EXPECT_EQ(ExtendedFromInteger(value), FromLongDouble(static_cast<long double>(value)));
    }
}

TEST_F(ExtendedPrecision, ProductsAndQuotientsRoundAsX87) {
    Sequence sequence;
    for (int i = 0; i < 200'000; ++i) {
        const Extended a = Operand(sequence);
        const Extended b = Operand(sequence);
        const long double x = ToLongDouble(a);
        const long double y = ToLongDouble(b);
        ASSERT_EQ(a * b, FromLongDouble(x * y)) << std::hexfloat << x << " * " << y;
        ASSERT_EQ(a / b, FromLongDouble(x / y)) << std::hexfloat << x << " / " << y;
    }
    EXPECT_EQ(ExtendedFromInteger(0) * ExtendedPi, Extended{});
    EXPECT_EQ(ExtendedFromInteger(0) / ExtendedPi, Extended{});
}

TEST_F(ExtendedPrecision, SinesAndCosinesAsX87RoundedToFloat) {
    Sequence sequence;
    for (int i = 0; i < 20'000; ++i) {
        // 2^-60 <= x < 7
        const int exponent = -123 + sequence.Below(63);
        uint64_t significand = sequence.Next() | uint64_t{1} << 63;
        if (exponent == -61) {
            // Exponent -61 would reach values just under 8. The remainder is below 3 * 2^61 and
            // bit 63 adds 4 * 2^61, giving 4 <= x < 7.
            significand = significand % (uint64_t{3} << 61) | uint64_t{1} << 63;
        }
        const Extended x{significand, exponent};
        const long double angle = ToLongDouble(x);
        ASSERT_EQ(Bits(SineToFloat(x)), Bits(static_cast<float>(std::sin(angle))))
            << std::hexfloat << angle;
        ASSERT_EQ(Bits(CosineToFloat(x)), Bits(static_cast<float>(std::cos(angle))))
            << std::hexfloat << angle;
    }
}

// Where the sine or cosine passes through zero only the reduction's many bits
// of pi keep the tiny result's sign and size.
TEST_F(ExtendedPrecision, NearMultiplesOfHalfPi) {
    const long double pi = std::numbers::pi_v<long double>;
    for (const long double multiple : {pi / 2, pi, 3 * pi / 2, 2 * pi}) {
        long double angle = multiple;
        // Backs up four representable values, so the eight checked below are four under the
        // multiple, the multiple as rounded, and three above.
        for (int step = 0; step < 4; ++step) {
            angle = std::nextafter(angle, 0.0L);
        }
        for (int step = 0; step < 8; ++step, angle = std::nextafter(angle, 7.0L)) {
            const Extended x = FromLongDouble(angle);
            EXPECT_EQ(Bits(SineToFloat(x)), Bits(static_cast<float>(std::sin(angle))))
                << std::hexfloat << angle;
            EXPECT_EQ(Bits(CosineToFloat(x)), Bits(static_cast<float>(std::cos(angle))))
                << std::hexfloat << angle;
        }
    }
    EXPECT_EQ(Bits(SineToFloat({})), Bits(0.0F));
    EXPECT_EQ(Bits(CosineToFloat({})), Bits(1.0F));
}
