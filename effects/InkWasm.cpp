// The ink pass in wasm SIMD, the AVX2 form's way with 16-byte vectors.
//
// The plain pass (Ink.cpp) visits pixel after pixel. Two things let a row be
// taken 64 columns at a time instead. Lowering with a floor at black adds up:
// lowering by a and then by b is lowering by a + b, floor included, so every
// pixel ends lowered by the sum of what the visits around it take, in any
// order. And which pixels of a row are visited follows from the row as it is
// when the pass reaches it: a pixel is dark at its visit when it reads below
// 16, or below 20 after the visit of the pixel to its left took 4; nothing
// else touches the row before. So the visited pixels are found first, for the
// whole row, from 64-bit masks (effects/InkVisits.h), and then each of the
// three rows is lowered with saturating subtractions of the summed amounts,
// or, where 64 columns hold only a few visits, visit by visit. 64 columns
// whose three rows are black are left as they are, and a row is searched for
// its next pixel below 20 64 columns at a time. The tests run both forms over
// images of many kinds and widths around the masks' size, and compare every
// byte and the done flag.

#include "effects/InkWasm.h"

#include <wasm_simd128.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "effects/DarkenPixel.h"
#include "effects/Ink.h"
#include "effects/InkVisits.h"

namespace {

using InkVisits::ColumnBits;
using InkVisits::DarkAfterLeftVisit;
using InkVisits::FewIn;
using InkVisits::MaskColumns;
using InkVisits::PassRow;
using InkVisits::Visits;

constexpr int VectorBytes = 16;

// The 64 bytes from pixels, each less 128 as a signed byte, so that one
// signed comparison (wasm has none unsigned but equality in one instruction
// on most processors) tells below or above a bound.
struct Signed64 {
    v128_t parts[MaskColumns / VectorBytes];
};

Signed64 SignedOf(const uint8_t* pixels) {
    const v128_t bias = wasm_u8x16_splat(0x80);
    Signed64 bytes{};
    for (int n = 0; n < MaskColumns / VectorBytes; ++n) {
        bytes.parts[n] = wasm_v128_xor(wasm_v128_load(pixels + n * VectorBytes), bias);
    }
    return bytes;
}

constexpr int8_t SignedBound(uint8_t bound) {
    return static_cast<int8_t>(bound ^ 0x80U);
}

// Bit k set when byte k of the 64 is below bound.
uint64_t BelowBits64(const Signed64& bytes, uint8_t bound) {
    const v128_t limit = wasm_i8x16_splat(SignedBound(bound));
    uint64_t bits = 0;
    for (int n = 0; n < MaskColumns / VectorBytes; ++n) {
        const auto below =
            static_cast<uint16_t>(wasm_i8x16_bitmask(wasm_i8x16_lt(bytes.parts[n], limit)));
        bits |= uint64_t{below} << (n * VectorBytes);
    }
    return bits;
}

// Bit k set when byte k of the 64 is above bound.
uint64_t AboveBits64(const Signed64& bytes, uint8_t bound) {
    const v128_t limit = wasm_i8x16_splat(SignedBound(bound));
    uint64_t bits = 0;
    for (int n = 0; n < MaskColumns / VectorBytes; ++n) {
        const auto above =
            static_cast<uint16_t>(wasm_i8x16_bitmask(wasm_i8x16_gt(bytes.parts[n], limit)));
        bits |= uint64_t{above} << (n * VectorBytes);
    }
    return bits;
}

// Whether any of the 64 bytes from pixels is at most DarkAfterLeftVisit.
bool AnyReach64(const uint8_t* pixels) {
    const v128_t least =
        wasm_u8x16_min(wasm_u8x16_min(wasm_v128_load(pixels), wasm_v128_load(pixels + VectorBytes)),
                       wasm_u8x16_min(wasm_v128_load(pixels + 2 * VectorBytes),
                                      wasm_v128_load(pixels + 3 * VectorBytes)));
    return wasm_v128_any_true(wasm_u8x16_le(least, wasm_u8x16_splat(DarkAfterLeftVisit)));
}

// For the up to 64 columns from start to the row's end.
ColumnBits BitsOf(const uint8_t* row, int start, int width) {
    if (width < MaskColumns) {
        return InkVisits::BitsOfEach(row, start, std::min(MaskColumns, width - start));
    }
    // Near the row's end, the row's last 64 columns, less those before start.
    const int first = std::min(start, width - MaskColumns);
    const int unwanted = start - first;
    const Signed64 bytes = SignedOf(row + first);
    const uint64_t darkAfter = BelowBits64(bytes, DarkAfterLeftVisit + 1) >> unwanted;
    if (darkAfter == 0) {
        return {0, 0, 0, 0};  // nothing visited: the other masks do not matter
    }
    return {BelowBits64(bytes, DarkThreshold) >> unwanted, darkAfter,
            AboveBits64(bytes, 0) >> unwanted, AboveBits64(bytes, InkEdgeDarkening) >> unwanted};
}

// 0xFF in byte k for bit k set.
v128_t BytesOfBits(uint16_t bits) {
    const v128_t both = wasm_i16x8_splat(static_cast<int16_t>(bits));
    const v128_t spread =
        wasm_i8x16_shuffle(both, both, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
    const v128_t select =
        wasm_u8x16_const(1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128);
    return wasm_i8x16_eq(wasm_v128_and(spread, select), select);
}

// What the rows above and below lose at 16 columns; the row itself loses
// twice as much.
static_assert(InkSelfDarkening == 2 * InkEdgeDarkening &&
              InkEdgeDarkening == 2 * InkDiagonalDarkening);
v128_t NeighbourAmounts16(uint16_t visited, uint16_t left, uint16_t right) {
    const v128_t diagonal = wasm_u8x16_splat(InkDiagonalDarkening);
    const v128_t side = wasm_i8x16_add(wasm_v128_and(BytesOfBits(left), diagonal),
                                       wasm_v128_and(BytesOfBits(right), diagonal));
    return wasm_i8x16_add(wasm_v128_and(BytesOfBits(visited), wasm_u8x16_splat(InkEdgeDarkening)),
                          side);
}

void Lower16(uint8_t* pixels, v128_t amounts) {
    wasm_v128_store(pixels, wasm_u8x16_sub_sat(wasm_v128_load(pixels), amounts));
}

// The start of the first 64 columns from start on (a multiple of 64; fewer at
// the row's end) with a pixel at most DarkAfterLeftVisit, or width when there
// are none.
int NextReach(const uint8_t* row, int start, int width) {
    for (; start + MaskColumns <= width; start += MaskColumns) {
        if (AnyReach64(row + start)) {
            return start;
        }
    }
    if (start < width && width >= MaskColumns) {
        const int first = width - MaskColumns;
        const uint64_t reach = BelowBits64(SignedOf(row + first), DarkAfterLeftVisit + 1);
        return (reach >> (start - first)) != 0 ? start : width;
    }
    return std::min(start, width);
}

v128_t Or64(const uint8_t* pixels) {
    return wasm_v128_or(wasm_v128_or(wasm_v128_load(pixels), wasm_v128_load(pixels + VectorBytes)),
                        wasm_v128_or(wasm_v128_load(pixels + 2 * VectorBytes),
                                     wasm_v128_load(pixels + 3 * VectorBytes)));
}

bool AllBlack64(const PassRow& pass, int first) {
    v128_t any = Or64(pass.row + first);
    for (const uint8_t* other : {pass.above, pass.below}) {
        if (other != nullptr) {
            any = wasm_v128_or(any, Or64(other + first));
        }
    }
    return !wasm_v128_any_true(any);
}

// Pixel j and its neighbours left and right, each lowered by its own amount.
template <uint8_t Side, uint8_t Centre>
void DarkenThree(uint8_t* row, int j, int width) {
    if (j > 0 && j + 2 < width) {
        const v128_t amounts =
            wasm_u8x16_const(Side, Centre, Side, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        wasm_v128_store32_lane(row + j - 1,
                               wasm_u8x16_sub_sat(wasm_v128_load32_zero(row + j - 1), amounts), 0);
        return;
    }
    row[j] = DarkenPixel(row[j], Centre);
    if (j > 0) {
        row[j - 1] = DarkenPixel(row[j - 1], Side);
    }
    if (j + 1 < width) {
        row[j + 1] = DarkenPixel(row[j + 1], Side);
    }
}

void LowerVisitByVisit(const PassRow& pass, int start, uint64_t visited) {
    for (; visited != 0; visited &= visited - 1) {
        const int j = start + std::countr_zero(visited);
        if (pass.above != nullptr) {
            DarkenThree<InkDiagonalDarkening, InkEdgeDarkening>(pass.above, j, pass.width);
        }
        if (pass.below != nullptr) {
            DarkenThree<InkDiagonalDarkening, InkEdgeDarkening>(pass.below, j, pass.width);
        }
        DarkenThree<InkEdgeDarkening, InkSelfDarkening>(pass.row, j, pass.width);
    }
}

// Lowers the three rows at the 64 columns from start (fewer at the row's end)
// for the row's visits there.
void LowerRows(const PassRow& pass, int start, const Visits& v) {
    const int width = pass.width;
    if (width < MaskColumns) {
        InkVisits::LowerEach(pass, start, v);
        return;
    }
    // Near the row's end, the row's last 64 columns, those before start
    // lowered by nothing.
    const int first = std::min(start, width - MaskColumns);
    const int shift = start - first;
    // Black inside black visits every column and lowers nothing.
    if (std::popcount(v.visited) == MaskColumns - shift && AllBlack64(pass, first)) {
        return;
    }
    for (int part = 0; part < MaskColumns; part += VectorBytes) {
        const auto bits = [&](uint64_t columns) {
            return static_cast<uint16_t>(columns << shift >> part);
        };
        if (bits(v.visited | v.left | v.right) == 0) {
            continue;
        }
        const v128_t amounts = NeighbourAmounts16(bits(v.visited), bits(v.left), bits(v.right));
        const int at = first + part;
        if (pass.above != nullptr) {
            Lower16(pass.above + at, amounts);
        }
        if (pass.below != nullptr) {
            Lower16(pass.below + at, amounts);
        }
        Lower16(pass.row + at, wasm_i8x16_add(amounts, amounts));
    }
}

}  // namespace

bool InkPassWasm(TDIB& image) {
    bool done = true;
    const int width = image.Width();
    const int height = image.Height();
    const int lastRow = height - 1;
    // Row i begins lastRow - i rows after the block's start, which is the bottom
    // row: the row above is one row further on, the row below one row back.
    uint8_t* const block = image.PBits();
    const std::ptrdiff_t stride = image.WidthBytes();
    for (int i = 0; i < height; ++i) {
        uint8_t* row = block + (lastRow - i) * stride;
        const PassRow pass{i > 0 ? row + stride : nullptr, row,
                           i < lastRow ? row - stride : nullptr, width};
        // Each 64 columns are lowered once the visits of the next 64 are
        // known, which the lowering cannot change: it writes only its own
        // columns, and the masks of the next are taken from theirs.
        ColumnBits bits = BitsOf(row, 0, width);
        uint64_t visited = InkVisits::VisitedColumns(bits, false);
        uint64_t before = 0;  // the visits of the 64 columns before
        for (int start = 0; start < width; start += MaskColumns) {
            // Columns with nothing visited in or beside them are passed over,
            // up to the 64 before the next that may visit.
            if (visited == 0 && (before >> 63) == 0) {
                const int reach = NextReach(row, start + MaskColumns, width);
                if (reach >= width) {
                    break;
                }
                if (reach - MaskColumns > start) {
                    start = reach - MaskColumns;
                    before = 0;
                    bits = ColumnBits{0, 0, 0, 0};
                }
            }
            const int count = std::min(MaskColumns, width - start);
            const bool last = start + MaskColumns >= width;
            const uint64_t columns =
                count == MaskColumns ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
            ColumnBits nextBits{0, 0, 0, 0};
            uint64_t next = 0;
            if (!last) {
                nextBits = BitsOf(row, start + MaskColumns, width);
                next = InkVisits::VisitedColumns(nextBits, (visited >> 63) != 0);
            }
            const Visits v{visited, (visited << 1 | before >> 63) & columns,
                           (visited >> 1 | next << 63) & columns};
            if (InkVisits::MeetsDarkNotBlack(bits, v)) {
                done = false;
            }
            if (FewIn(visited)) {
                LowerVisitByVisit(pass, start, visited);
                // What the visits beside it in blocks lowered by vectors take.
                if (!FewIn(before) && (before >> 63) != 0) {
                    InkVisits::LowerBeside(pass, start);
                }
                if (!FewIn(next) && (next & 1U) != 0) {
                    InkVisits::LowerBeside(pass, start + MaskColumns - 1);
                }
            } else {
                const uint64_t left = FewIn(before) ? 0 : before >> 63;
                const uint64_t right = FewIn(next) ? 0 : next << 63;
                LowerRows(
                    pass, start,
                    {visited, (visited << 1 | left) & columns, (visited >> 1 | right) & columns});
            }
            before = visited;
            visited = next;
            bits = nextBits;
        }
    }
    return done;
}
