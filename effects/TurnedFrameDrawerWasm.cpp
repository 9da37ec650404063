// The turning effects' drawing step in wasm SIMD.
//
// Eight pixels of a row at a time. The turn is worked out in doubles, two to
// a vector, with every product and sum rounded on its own as the plain form
// does (wasm has no fused multiply-add), so the truncated positions are the
// same. wasm has no gathers: each pixel's sine and cosine ("distort" by its
// ring j, "distort2" by its k) are read one by one into the lanes of a vector.
// "rotate" shares one sine and cosine over the frame: the products of each
// column's dx and of each row's dy are the same in every row and column, so
// they are taken once per frame and row and only the sums are left per pixel.
// The offsets of a row's sources are worked out first, eight at a time, -1
// where the turn leaves the picture; then the row is drawn, its sources read
// one by one into the lanes of a vector (a lane that decays reads the first
// pixel) and the decay applied with a saturating subtraction. Grey and colour
// frames share that first step, which is most of this form's code. A colour
// frame reads the three channels of a pixel at once from a copy of the planes
// interleaved into 32-bit pixels, kept while the picture keeps its
// generations and size. Tried and dropped: reading every other source a few
// rows before its row is drawn, for want of a prefetch (no faster). The
// tests draw whole runs of every rule in every form, at the picture's size and
// at widths leaving every remainder of eight, against a per-pixel reference,
// and every channel of colour frames against the plain grey frame of its
// plane.

#include "effects/TurnedFrameDrawerWasm.h"

#include <wasm_simd128.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/LookupTables.h"
#include "effects/KeptPictureCopy.h"
#include "effects/TurnedPixel.h"

namespace {

// Where the k of a frame's pixels comes from: the frame ("rotate"), the
// frame's k of each ring ("distort") or each pixel's factor ("distort2").
enum class AngleFrom { Frame, Ring, Factor };

AngleFrom AngleFromOf(const TurnFrame& f) {
    return f.factors != nullptr ? AngleFrom::Factor
           : f.rings != nullptr ? AngleFrom::Ring
                                : AngleFrom::Frame;
}

// The tables widened to double as the rule widens them, by k or, for
// "distort", by ring j; for "rotate", the frame's products of each column's
// dx (x - cx) with its sine and cosine.
struct FrameTables {
    double sine[AngleSteps];
    double cosine[AngleSteps];
    std::vector<double> columnSine;
    std::vector<double> columnCosine;
};

// Kept from frame to frame, so that a frame allocates nothing once the
// columns have been as many before.
FrameTables& TablesFor(const TurnFrame& f, AngleFrom from) {
    thread_local FrameTables tables;
    for (int n = 0; n < AngleSteps; ++n) {
        const int k = from == AngleFrom::Ring ? f.ringAngleIndex[n] : n;
        tables.sine[n] = static_cast<double>(SinTable[k]);
        tables.cosine[n] = static_cast<double>(CosTable[k]);
    }
    if (from == AngleFrom::Frame) {
        const auto columns = static_cast<std::size_t>(f.width);
        tables.columnSine.resize(columns);
        tables.columnCosine.resize(columns);
        const double s = tables.sine[f.sameAngleIndex];
        const double c = tables.cosine[f.sameAngleIndex];
        for (int32_t x = 0; x < f.width; ++x) {
            const auto dx = static_cast<double>(x - f.cx);
            tables.columnSine[x] = dx * s;
            tables.columnCosine[x] = dx * c;
        }
    }
    return tables;
}

// What the pixels of one row share.
struct RowTurn {
    const FrameTables* tables;
    double frameTurn;
    const double* factors;  // "distort2": the row's tau
    const uint16_t* rings;  // "distort": the row's rings
    double dy;
    v128_t dyCosine;  // "rotate": dy c and dy s
    v128_t dySine;
};

// u and v of pixels x and x + 1, truncated, in 32-bit lanes 0 and 2.
struct PairTurn {
    v128_t u;
    v128_t v;
};

// The two doubles truncated toward zero, as 32-bit integers in lanes 0 and
// 2: trunc(d) is a whole number, and adding 1.5 x 2^52 to it is exact for
// |d| < 2^51 and leaves it as the low bits of the sum's mantissa. This is
// static_cast<int32_t> for every |d| < 2^31, the only values a turn meets,
// and cheaper than i32x4.trunc_sat_f64x2_zero, which must saturate.
inline v128_t Truncated(v128_t d) {
    return wasm_f64x2_add(wasm_f64x2_trunc(d), wasm_f64x2_splat(0x1.8p52));
}

inline v128_t DoublePair(const double* table, int32_t a, int32_t b) {
    return wasm_f64x2_make(table[a], table[b]);
}

template <AngleFrom from>
inline PairTurn TurnPair(const RowTurn& row, int32_t x, v128_t dx) {
    const FrameTables& t = *row.tables;
    if constexpr (from == AngleFrom::Frame) {
        // u = trunc(dx s + dy c), v = trunc(dx c - dy s) with the products
        // taken before.
        return {Truncated(wasm_f64x2_add(wasm_v128_load(&t.columnSine[x]), row.dyCosine)),
                Truncated(wasm_f64x2_sub(wasm_v128_load(&t.columnCosine[x]), row.dySine))};
    } else {
        v128_t s;
        v128_t c;
        if constexpr (from == AngleFrom::Ring) {
            const int32_t j0 = row.rings[x];
            const int32_t j1 = row.rings[x + 1];
            s = DoublePair(t.sine, j0, j1);
            c = DoublePair(t.cosine, j0, j1);
        } else {
            // k = (trunc(8i tau) + 384) AND 511.
            const v128_t turn =
                wasm_f64x2_mul(wasm_f64x2_splat(row.frameTurn), wasm_v128_load(row.factors + x));
            const v128_t k =
                wasm_v128_and(wasm_i32x4_add(Truncated(turn), wasm_i32x4_splat(UprightAngleIndex)),
                              wasm_i32x4_splat(AngleMask));
            const int32_t k0 = wasm_i32x4_extract_lane(k, 0);
            const int32_t k1 = wasm_i32x4_extract_lane(k, 2);
            s = DoublePair(t.sine, k0, k1);
            c = DoublePair(t.cosine, k0, k1);
        }
        const v128_t dy = wasm_f64x2_splat(row.dy);
        const v128_t u = wasm_f64x2_add(wasm_f64x2_mul(dx, s), wasm_f64x2_mul(dy, c));
        const v128_t v = wasm_f64x2_sub(wasm_f64x2_mul(dx, c), wasm_f64x2_mul(dy, s));
        return {Truncated(u), Truncated(v)};
    }
}

// Lanes 0 and 2 of a, then of b.
inline v128_t EvenLanes(v128_t a, v128_t b) {
    return wasm_i32x4_shuffle(a, b, 0, 2, 4, 6);
}

// Four pixels' offsets from the picture's block start, 0 where they decay,
// and which of them are read (all bits set).
struct FourSources {
    v128_t at;
    v128_t inside;
};

// What a frame's offsets need.
struct Bounds {
    v128_t cx;
    v128_t cy;
    v128_t width;
    v128_t height;
    v128_t stride;
    v128_t bottomRow;  // (H - 1) x stride: where row 0 of the picture begins
};

Bounds BoundsOf(const TurnFrame& f) {
    return {wasm_i32x4_splat(f.cx),
            wasm_i32x4_splat(f.cy),
            wasm_i32x4_splat(f.width),
            wasm_i32x4_splat(f.height),
            wasm_i32x4_splat(static_cast<int32_t>(f.stride)),
            wasm_i32x4_splat(static_cast<int32_t>((f.height - 1) * f.stride))};
}

template <AngleFrom from>
inline FourSources TurnFour(const Bounds& b, const RowTurn& row, int32_t x, v128_t dx) {
    const PairTurn first = TurnPair<from>(row, x, dx);
    const PairTurn second = TurnPair<from>(row, x + 2, wasm_f64x2_add(dx, wasm_f64x2_splat(2)));
    // q = cx - u, r = cy + v; 0 <= q < W and 0 <= r < H as unsigned
    // comparisons, negative values being large.
    const v128_t q = wasm_i32x4_sub(b.cx, EvenLanes(first.u, second.u));
    const v128_t r = wasm_i32x4_add(b.cy, EvenLanes(first.v, second.v));
    const v128_t inside = wasm_v128_and(wasm_u32x4_lt(q, b.width), wasm_u32x4_lt(r, b.height));
    const v128_t at = wasm_i32x4_add(wasm_i32x4_sub(b.bottomRow, wasm_i32x4_mul(r, b.stride)), q);
    return {wasm_v128_and(at, inside), inside};
}

struct EightSources {
    FourSources low;
    FourSources high;
};

template <AngleFrom from>
inline EightSources TurnEight(const Bounds& b, const RowTurn& row, int32_t x, v128_t dx) {
    return {TurnFour<from>(b, row, x, dx),
            TurnFour<from>(b, row, x + 4, wasm_f64x2_add(dx, wasm_f64x2_splat(4)))};
}

// 0xFF in bytes 0..7 and again in 8..15 for the lanes of eight that are read.
inline v128_t InsideBytes(const EightSources& p) {
    const v128_t words = wasm_i16x8_narrow_i32x4(p.low.inside, p.high.inside);
    return wasm_i8x16_narrow_i16x8(words, words);
}

template <int lane>
inline v128_t LoadByteAt(const uint8_t* block, v128_t at, v128_t bytes) {
    return wasm_v128_load8_lane(block + wasm_i32x4_extract_lane(at, lane % 4), bytes, lane);
}

template <int lane>
inline v128_t LoadPixelAt(const uint32_t* pixels, v128_t at, v128_t lanes) {
    return wasm_v128_load32_lane(pixels + wasm_i32x4_extract_lane(at, lane), lanes, lane);
}

// The eight samples in bytes 0..7.
inline v128_t GreySamples(const uint8_t* block, const EightSources& p) {
    v128_t bytes = wasm_i64x2_splat(0);
    bytes = LoadByteAt<0>(block, p.low.at, bytes);
    bytes = LoadByteAt<1>(block, p.low.at, bytes);
    bytes = LoadByteAt<2>(block, p.low.at, bytes);
    bytes = LoadByteAt<3>(block, p.low.at, bytes);
    bytes = LoadByteAt<4>(block, p.high.at, bytes);
    bytes = LoadByteAt<5>(block, p.high.at, bytes);
    bytes = LoadByteAt<6>(block, p.high.at, bytes);
    bytes = LoadByteAt<7>(block, p.high.at, bytes);
    return bytes;
}

inline v128_t FourPixels(const uint32_t* pixels, v128_t at) {
    v128_t lanes = wasm_i64x2_splat(0);
    lanes = LoadPixelAt<0>(pixels, at, lanes);
    lanes = LoadPixelAt<1>(pixels, at, lanes);
    lanes = LoadPixelAt<2>(pixels, at, lanes);
    lanes = LoadPixelAt<3>(pixels, at, lanes);
    return lanes;
}

// DarkenPixel is an unsigned subtraction that stops at 0: the old values
// decayed where inside is 0, replaced by the samples where it is 0xFF.
inline v128_t Turned(v128_t old, v128_t decayStep, v128_t samples, v128_t inside) {
    return wasm_v128_bitselect(samples, wasm_u8x16_sub_sat(old, decayStep), inside);
}

RowTurn RowTurnOf(const TurnFrame& f, const FrameTables& tables, int32_t y) {
    const std::ptrdiff_t rowStart = static_cast<std::ptrdiff_t>(y) * f.width;
    const auto dy = static_cast<double>(y - f.cy);
    const double s = tables.sine[f.sameAngleIndex];
    const double c = tables.cosine[f.sameAngleIndex];
    return {&tables,
            f.frameTurn,
            f.factors == nullptr ? nullptr : f.factors + rowStart,
            f.rings == nullptr ? nullptr : f.rings + rowStart,
            dy,
            wasm_f64x2_splat(dy * c),
            wasm_f64x2_splat(dy * s)};
}

// dx of pixels x and x + 1: small integers, exact in double.
inline v128_t DxPair(const TurnFrame& f, int32_t x) {
    const auto dx = static_cast<double>(x - f.cx);
    return wasm_f64x2_make(dx, dx + 1);
}

// Plans row y: the offsets of each whole eight of its pixels into row, -1
// where the pixel decays. The grey and colour frames share it, and so one
// copy of the turn for each rule, which most of this form's code is.
template <AngleFrom from>
void PlanRow(const Bounds& bounds, const TurnFrame& f, const FrameTables& tables, int32_t y,
             int32_t* row) {
    const RowTurn turn = RowTurnOf(f, tables, y);
    for (int32_t x = 0; x + 8 <= f.width; x += 8) {
        const EightSources p = TurnEight<from>(bounds, turn, x, DxPair(f, x));
        wasm_v128_store(row + x, wasm_v128_or(p.low.at, wasm_v128_not(p.low.inside)));
        wasm_v128_store(row + x + 4, wasm_v128_or(p.high.at, wasm_v128_not(p.high.inside)));
    }
}

// Four planned offsets: those read, and which they are (all bits set).
inline FourSources PlannedFour(const int32_t* offsets) {
    const v128_t at = wasm_v128_load(offsets);
    const v128_t inside = wasm_i32x4_gt(at, wasm_i32x4_splat(-1));
    return {wasm_v128_and(at, inside), inside};
}

inline EightSources PlannedEight(const int32_t* offsets) {
    return {PlannedFour(offsets), PlannedFour(offsets + 4)};
}

using PlanRowFunction = void (*)(const Bounds&, const TurnFrame&, const FrameTables&, int32_t,
                                 int32_t*);

PlanRowFunction PlannerOf(AngleFrom from) {
    switch (from) {
        case AngleFrom::Frame:
            return PlanRow<AngleFrom::Frame>;
        case AngleFrom::Ring:
            return PlanRow<AngleFrom::Ring>;
        case AngleFrom::Factor:
            break;
    }
    return PlanRow<AngleFrom::Factor>;
}

// Draws the rows of a frame in turn, each planned and then drawn by
// drawRow(y, its offsets). Only the planning depends on the rule.
template <typename DrawRow>
void DrawPlanned(const TurnFrame& f, DrawRow drawRow) {
    const AngleFrom from = AngleFromOf(f);
    const PlanRowFunction planRow = PlannerOf(from);
    const FrameTables& tables = TablesFor(f, from);
    const Bounds bounds = BoundsOf(f);
    thread_local std::vector<int32_t> offsets;
    offsets.resize(static_cast<std::size_t>(f.width));
    for (int32_t y = 0; y < f.height; ++y) {
        planRow(bounds, f, tables, y, offsets.data());
        drawRow(y, offsets.data());
    }
}

// The colour picture's pixels with red in byte 0, green in byte 1 and blue in
// byte 2, laid out as its planes' blocks, so that a pixel's offset is the
// same as in the planes.
const uint32_t* InterleavedPicture(const TurnFrame& f, const PlaneBlocks& planes,
                                   const PlaneGenerationSet& generations) {
    thread_local KeptPictureCopy<uint32_t> kept;
    std::vector<uint32_t>& pixels = kept.pixels;
    if (kept.Stale(f, generations)) {
        pixels.resize(static_cast<std::size_t>(f.height) * static_cast<std::size_t>(f.stride));
        for (std::size_t at = 0; at < pixels.size(); ++at) {
            pixels[at] = static_cast<uint32_t>(planes[0][at]) |
                         static_cast<uint32_t>(planes[1][at]) << 8 |
                         static_cast<uint32_t>(planes[2][at]) << 16;
        }
    }
    return pixels.data();
}

}  // namespace

void DrawTurnFrameWasm(const TurnFrame& f, TDIB& target) {
    const v128_t decayStep = wasm_u8x16_splat(f.decayStep);
    DrawPlanned(f, [&](int32_t y, const int32_t* offsets) {
        uint8_t* row = target.ScanLine(y);
        int32_t x = 0;
        for (; x + 8 <= f.width; x += 8) {
            const EightSources p = PlannedEight(offsets + x);
            const v128_t old = wasm_v128_load64_zero(row + x);
            wasm_v128_store64_lane(
                row + x, Turned(old, decayStep, GreySamples(f.pictureBlock, p), InsideBytes(p)), 0);
        }
        for (; x < f.width; ++x) {
            row[x] = TurnedPixel(f, x, y, row[x]);
        }
    });
}

void DrawTurnFrameWasm(const TurnFrame& f, const PlaneBlocks& planes,
                       const PlaneGenerationSet& generations, ColourPlanes& target) {
    const uint32_t* picture = InterleavedPicture(f, planes, generations);
    const v128_t decayStep = wasm_u8x16_splat(f.decayStep);
    DrawPlanned(f, [&](int32_t y, const int32_t* offsets) {
        uint8_t* red = target[Channel::Red].ScanLine(y);
        uint8_t* green = target[Channel::Green].ScanLine(y);
        uint8_t* blue = target[Channel::Blue].ScanLine(y);
        int32_t x = 0;
        for (; x + 8 <= f.width; x += 8) {
            const EightSources p = PlannedEight(offsets + x);
            const v128_t low = FourPixels(picture, p.low.at);
            const v128_t high = FourPixels(picture, p.high.at);
            // Red in bytes 0..7 and green in 8..15; blue in 0..7.
            const v128_t redGreen = wasm_i8x16_shuffle(low, high, 0, 4, 8, 12, 16, 20, 24, 28, 1, 5,
                                                       9, 13, 17, 21, 25, 29);
            const v128_t blueTwice = wasm_i8x16_shuffle(low, high, 2, 6, 10, 14, 18, 22, 26, 30, 2,
                                                        6, 10, 14, 18, 22, 26, 30);
            const v128_t inside = InsideBytes(p);
            const v128_t oldRedGreen =
                wasm_v128_load64_lane(green + x, wasm_v128_load64_zero(red + x), 1);
            const v128_t newRedGreen = Turned(oldRedGreen, decayStep, redGreen, inside);
            wasm_v128_store64_lane(red + x, newRedGreen, 0);
            wasm_v128_store64_lane(green + x, newRedGreen, 1);
            wasm_v128_store64_lane(
                blue + x, Turned(wasm_v128_load64_zero(blue + x), decayStep, blueTwice, inside), 0);
        }
        for (; x < f.width; ++x) {
            const std::ptrdiff_t at = TurnedSourceOffset(f, x, y);
            red[x] = TurnedPixel(f, planes[0], at, red[x]);
            green[x] = TurnedPixel(f, planes[1], at, green[x]);
            blue[x] = TurnedPixel(f, planes[2], at, blue[x]);
        }
    });
}
