#pragma once
// The arithmetic of x87 extended precision (a 64-bit significand, rounded to
// nearest even) and sines and cosines, in integers alone: the start-up tables
// were first computed in x87 long double, which WebAssembly lacks, and libm's
// sines differ from platform to platform. Integers give the same bits on every
// platform.

#include <cstdint>

// significand * 2^exponent; the significand's top bit is set unless it is 0.
struct Extended {
    uint64_t significand = 0;
    int exponent = 0;
    friend bool operator==(Extended, Extended) = default;
};

// std::numbers::pi_v<long double>: pi rounded to 64 bits.
inline constexpr Extended ExtendedPi{0xC90F'DAA2'2168'C235, -62};

Extended ExtendedFromInteger(uint64_t value);
// Rounded as an x87 multiply and divide round them; no infinities or NaNs.
Extended operator*(Extended a, Extended b);
Extended operator/(Extended a, Extended b);

// sin x and cos x rounded to nearest float, for x = 0 or 2^-60 <= x < 7.
// They are computed to within 2^-116, so the rounding is the correct one
// unless the sine lies that close to halfway between two floats.
float SineToFloat(Extended x);
float CosineToFloat(Extended x);
