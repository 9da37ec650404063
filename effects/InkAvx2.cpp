// The ink pass for processors with AVX2.
//
// The plain pass (Ink.cpp) visits pixel after pixel. Two things let a row be
// taken 64 columns at a time instead. Lowering with a floor at black adds up:
// lowering by a and then by b is lowering by a + b, floor included, so every
// pixel ends lowered by the sum of what the visits around it take, in any
// order. And which pixels of a row are visited follows from the row as it is
// when the pass reaches it: a pixel is dark at its visit when it reads below
// 16, or below 20 after the visit of the pixel to its left took 4; nothing
// else touches the row before. So the visited pixels are found first, for the
// whole row, with a few operations on 64-bit masks (a run of pixels below 20
// is visited from its first pixel below 16 on, which an addition's carry
// finds), and then each of the three rows is lowered with vector saturating
// subtractions of the summed amounts, or, where 64 columns hold only a few
// visits, visit by visit. 64 columns whose three rows are black are left as
// they are: nothing can lower them; and a row is searched for its next pixel
// below 20 64 columns at a time. The tests run both forms over
// images of many kinds and widths around the masks' size, and compare every
// byte and the done flag.

#include "effects/InkAvx2.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/Avx2Target.h"
#include "effects/DarkenPixel.h"
#include "effects/Ink.h"
#include "effects/InkVisits.h"

namespace {

using InkVisits::ColumnBits;
using InkVisits::DarkAfterLeftVisit;
using InkVisits::FewIn;
using InkVisits::LowerBeside;
using InkVisits::LowerEach;
using InkVisits::MaskColumns;
using InkVisits::MeetsDarkNotBlack;
using InkVisits::PassRow;
using InkVisits::VisitedColumns;
using InkVisits::Visits;

VORLUME_AVX2 __m256i Load32(const uint8_t* pixels) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
}

VORLUME_AVX2 void Store32(uint8_t* pixels, __m256i value) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels), value);
}

// Bit k set when byte k of the 32 is at most limit.
VORLUME_AVX2 uint32_t AtMostBits32(__m256i pixels, uint8_t limit) {
    const __m256i bound = _mm256_set1_epi8(static_cast<char>(limit));
    return static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(pixels, bound), pixels)));
}

VORLUME_AVX2 uint64_t AtMostBits64(const uint8_t* pixels, uint8_t limit) {
    return uint64_t{AtMostBits32(Load32(pixels + 32), limit)} << 32 |
           AtMostBits32(Load32(pixels), limit);
}

// 0xFF in byte k for bit k set.
VORLUME_AVX2 __m256i BytesOfBits(uint32_t bits) {
    const __m256i spread =
        _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(bits)),
                            _mm256_setr_epi64x(0x0000000000000000, 0x0101010101010101,
                                               0x0202020202020202, 0x0303030303030303));
    const __m256i select = _mm256_set1_epi64x(static_cast<int64_t>(0x8040201008040201));
    return _mm256_cmpeq_epi8(_mm256_and_si256(spread, select), select);
}

// For the up to 64 columns from start to the row's end.
VORLUME_AVX2 ColumnBits BitsOf(const uint8_t* row, int start, int width) {
    const int count = std::min(MaskColumns, width - start);
    if (width >= MaskColumns) {
        // Near the row's end, the row's last 64 columns, less those before start.
        const int first = std::min(start, width - MaskColumns);
        const int unwanted = start - first;
        const uint64_t darkAfter = AtMostBits64(row + first, DarkAfterLeftVisit) >> unwanted;
        if (darkAfter == 0) {
            return {0, 0, 0, 0};  // nothing visited: the other masks do not matter
        }
        return {AtMostBits64(row + first, DarkThreshold - 1) >> unwanted, darkAfter,
                ~AtMostBits64(row + first, 0) >> unwanted,
                ~AtMostBits64(row + first, InkEdgeDarkening) >> unwanted};
    }
    return InkVisits::BitsOfEach(row, start, count);
}

// What the rows above and below lose at 32 columns; the row itself loses
// twice as much.
static_assert(InkSelfDarkening == 2 * InkEdgeDarkening &&
              InkEdgeDarkening == 2 * InkDiagonalDarkening);
VORLUME_AVX2 __m256i NeighbourAmounts32(uint32_t visited, uint32_t left, uint32_t right) {
    const __m256i diagonal = _mm256_set1_epi8(InkDiagonalDarkening);
    const __m256i side = _mm256_add_epi8(_mm256_and_si256(BytesOfBits(left), diagonal),
                                         _mm256_and_si256(BytesOfBits(right), diagonal));
    return _mm256_add_epi8(
        _mm256_and_si256(BytesOfBits(visited), _mm256_set1_epi8(InkEdgeDarkening)), side);
}

VORLUME_AVX2 void Lower32(uint8_t* pixels, __m256i amounts) {
    Store32(pixels, _mm256_subs_epu8(Load32(pixels), amounts));
}

// The start of the first 64 columns from start on (a multiple of 64; fewer at
// the row's end) with a pixel at most DarkAfterLeftVisit, or width when there
// are none.
VORLUME_AVX2 int NextReach(const uint8_t* row, int start, int width) {
    for (; start + MaskColumns <= width; start += MaskColumns) {
        if (AtMostBits64(row + start, DarkAfterLeftVisit) != 0) {
            return start;
        }
    }
    if (start < width && width >= MaskColumns) {
        const int first = width - MaskColumns;
        return (AtMostBits64(row + first, DarkAfterLeftVisit) >> (start - first)) != 0 ? start
                                                                                       : width;
    }
    return std::min(start, width);
}

VORLUME_AVX2 bool AllBlack64(const PassRow& pass, int first) {
    __m256i any = _mm256_or_si256(Load32(pass.row + first), Load32(pass.row + first + 32));
    for (const uint8_t* other : {pass.above, pass.below}) {
        if (other != nullptr) {
            any = _mm256_or_si256(
                any, _mm256_or_si256(Load32(other + first), Load32(other + first + 32)));
        }
    }
    return _mm256_testz_si256(any, any) != 0;
}

// Pixel j and its neighbours left and right, each lowered by its own amount.
template <uint8_t Side, uint8_t Centre>
VORLUME_AVX2 void DarkenThree(uint8_t* row, int j, int width) {
    if (j > 0 && j + 2 < width) {
        uint32_t four;
        std::memcpy(&four, row + j - 1, sizeof four);
        const __m128i amounts =
            _mm_setr_epi8(Side, Centre, Side, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        four = static_cast<uint32_t>(
            _mm_cvtsi128_si32(_mm_subs_epu8(_mm_cvtsi32_si128(static_cast<int>(four)), amounts)));
        std::memcpy(row + j - 1, &four, sizeof four);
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

VORLUME_AVX2 void LowerVisitByVisit(const PassRow& pass, int start, uint64_t visited) {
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
VORLUME_AVX2 void LowerRows(const PassRow& pass, int start, const Visits& v) {
    const int width = pass.width;
    if (width < MaskColumns) {
        LowerEach(pass, start, v);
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
    for (int half = 0; half < MaskColumns; half += 32) {
        const auto bits = [&](uint64_t columns) {
            return static_cast<uint32_t>(columns << shift >> half);
        };
        if (bits(v.visited | v.left | v.right) == 0) {
            continue;
        }
        const __m256i amounts = NeighbourAmounts32(bits(v.visited), bits(v.left), bits(v.right));
        const int at = first + half;
        if (pass.above != nullptr) {
            Lower32(pass.above + at, amounts);
        }
        if (pass.below != nullptr) {
            Lower32(pass.below + at, amounts);
        }
        Lower32(pass.row + at, _mm256_add_epi8(amounts, amounts));
    }
}

}  // namespace

VORLUME_AVX2 bool InkPassAvx2(TDIB& image) {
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
        uint64_t visited = VisitedColumns(bits, false);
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
                next = VisitedColumns(nextBits, (visited >> 63) != 0);
            }
            const Visits v{visited, (visited << 1 | before >> 63) & columns,
                           (visited >> 1 | next << 63) & columns};
            if (MeetsDarkNotBlack(bits, v)) {
                done = false;
            }
            if (FewIn(visited)) {
                LowerVisitByVisit(pass, start, visited);
                // What the visits beside it in blocks lowered by vectors take.
                if (!FewIn(before) && (before >> 63) != 0) {
                    LowerBeside(pass, start);
                }
                if (!FewIn(next) && (next & 1U) != 0) {
                    LowerBeside(pass, start + MaskColumns - 1);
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
