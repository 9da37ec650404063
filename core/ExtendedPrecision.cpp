#include "core/ExtendedPrecision.h"

#include <bit>
#include <cmath>

#ifndef __SIZEOF_INT128__
#error "needs unsigned __int128 (GCC and clang have it on x86-64, arm64 and wasm32)"
#endif

namespace {

using Wide = unsigned __int128;

int BitWidth(Wide value) {
    const auto high = static_cast<uint64_t>(value >> 64);
    return static_cast<int>(high != 0 ? 64 + std::bit_width(high)
                                      : std::bit_width(static_cast<uint64_t>(value)));
}

struct Rounded {
    uint64_t significand;
    int exponent;
};

// value * 2^exponent rounded to `bits` significant bits, to nearest even.
// `inexact`: the true value lies a little above value, less than its last bit.
Rounded RoundToBits(Wide value, int exponent, bool inexact, int bits) {
    if (value == 0) {
        return {0, 0};
    }
    const int drop = BitWidth(value) - bits;
    if (drop <= 0) {
        return {static_cast<uint64_t>(value) << -drop, exponent + drop};
    }
    const Wide half = Wide{1} << (drop - 1);
    const Wide rest = value & ((Wide{1} << drop) - 1);
    Wide kept = value >> drop;
    exponent += drop;
    if (rest > half || (rest == half && (inexact || (kept & 1) != 0))) {
        ++kept;
        if (kept >> bits != 0) {
            kept >>= 1;
            ++exponent;
        }
    }
    return {static_cast<uint64_t>(kept), exponent};
}

Extended ToExtended(Wide value, int exponent, bool inexact) {
    const Rounded rounded = RoundToBits(value, exponent, inexact, 64);
    return {rounded.significand, rounded.exponent};
}

// Sines and cosines in fixed point with 125 fraction bits: the angles, below
// 8, fit in 128 bits, and 360 degrees, whose sine is about 1e-19, keeps some
// 60 significant bits after the reduction by 2 pi.
constexpr int FractionBits = 125;
constexpr Wide One = Wide{1} << FractionBits;
// pi / 2, rounded; reducing by four of them is off by at most 2^-124.
constexpr Wide HalfPi = (Wide{0x3243'F6A8'885A'308D} << 64) | 0x3131'98A2'E037'0734;

// (a * b) / One, truncated, from the four 64-bit partial products; the
// result must stay below 8.
Wide MultiplyFixed(Wide a, Wide b) {
    const Wide mask = 0xFFFF'FFFF'FFFF'FFFF;
    const Wide low = (a & mask) * (b & mask);
    const Wide crossA = (a & mask) * (b >> 64);
    const Wide crossB = (a >> 64) * (b & mask);
    const Wide high = (a >> 64) * (b >> 64);
    const Wide middle = (low >> 64) + (crossA & mask) + (crossB & mask);
    const Wide upper = high + (crossA >> 64) + (crossB >> 64) + (middle >> 64);
    const Wide lower = (middle << 64) | (low & mask);
    return (upper << (128 - FractionBits)) | (lower >> FractionBits);
}

// Taylor series for 0 <= r <= pi/4, each term truncated: at most 17 terms,
// each off by under 3 units of the last place, so a sum is within 2^-118.
Wide SineSeries(Wide r) {
    const Wide square = MultiplyFixed(r, r);
    Wide term = r;
    Wide sum = r;
    for (Wide n = 2; term != 0; n += 2) {
        term = MultiplyFixed(term, square) / (n * (n + 1));
        sum = n % 4 == 2 ? sum - term : sum + term;
    }
    return sum;
}

Wide CosineSeries(Wide r) {
    const Wide square = MultiplyFixed(r, r);
    Wide term = One;
    Wide sum = One;
    for (Wide n = 1; term != 0; n += 2) {
        term = MultiplyFixed(term, square) / (n * (n + 1));
        sum = n % 4 == 1 ? sum - term : sum + term;
    }
    return sum;
}

// x = quadrant * pi/2 + (negative ? -r : r), with 0 <= r <= pi/4.
struct Reduced {
    Wide r;
    bool negative;
    unsigned quadrant;
};

Reduced Reduce(Extended x) {
    // Exact: x = 0 or 2^-60 <= x < 7 puts the shift within 1..64.
    const Wide fixed = x.significand == 0 ? 0 : Wide{x.significand} << (x.exponent + FractionBits);
    const auto quadrant = static_cast<unsigned>((fixed + HalfPi / 2) / HalfPi);
    const Wide multiple = quadrant * HalfPi;
    if (fixed >= multiple) {
        return {fixed - multiple, false, quadrant % 4};
    }
    return {multiple - fixed, true, quadrant % 4};
}

float ToFloat(Wide magnitude, bool negative) {
    const Rounded rounded = RoundToBits(magnitude, -FractionBits, false, 24);
    // Exact: 24 bits, and an exponent far from float's limits.
    const float value = std::ldexp(static_cast<float>(rounded.significand), rounded.exponent);
    return negative ? -value : value;
}

}  // namespace

Extended ExtendedFromInteger(uint64_t value) {
    return ToExtended(value, 0, false);
}

Extended operator*(Extended a, Extended b) {
    return ToExtended(Wide{a.significand} * b.significand, a.exponent + b.exponent, false);
}

Extended operator/(Extended a, Extended b) {
    const Wide numerator = Wide{a.significand} << 64;
    Wide quotient = numerator / b.significand;
    Wide remainder = numerator % b.significand;
    // One bit more, so that at least one quotient bit lies below the 64 kept.
    quotient <<= 1;
    remainder <<= 1;
    if (remainder >= b.significand) {
        quotient |= 1;
        remainder -= b.significand;
    }
    return ToExtended(quotient, a.exponent - b.exponent - 65, remainder != 0);
}

// sin(q pi/2 + s) is sin s, cos s, -sin s, -cos s for q = 0..3, and
// cos(q pi/2 + s) is cos s, -sin s, -cos s, sin s; sin(-r) = -sin r.
float SineToFloat(Extended x) {
    const Reduced a = Reduce(x);
    switch (a.quadrant) {
        case 0:
            return ToFloat(SineSeries(a.r), a.negative);
        case 1:
            return ToFloat(CosineSeries(a.r), false);
        case 2:
            return ToFloat(SineSeries(a.r), !a.negative);
        default:
            return ToFloat(CosineSeries(a.r), true);
    }
}

float CosineToFloat(Extended x) {
    const Reduced a = Reduce(x);
    switch (a.quadrant) {
        case 0:
            return ToFloat(CosineSeries(a.r), false);
        case 1:
            return ToFloat(SineSeries(a.r), !a.negative);
        case 2:
            return ToFloat(CosineSeries(a.r), true);
        default:
            return ToFloat(SineSeries(a.r), a.negative);
    }
}
