#include "water/RenderWater.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/LookupTables.h"
#include "water/HeightField.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr int32_t LowestSlope = -SlopeOffset;                   // -256
constexpr int32_t HighestSlope = SlopeCount - SlopeOffset - 1;  // 255

// The table has no entries beyond -256..255, yet single steep drops and meeting
// ripples do produce such slopes; they take the entry of the nearer end of the
// table (16 at both ends), the largest shift. Clamping keeps the sign, which
// gives the direction.
int32_t TableIndex(int32_t slope) {
    return std::clamp(slope, LowestSlope, HighestSlope) + SlopeOffset;
}

// Slopes of 4m..4m+3 and of their negatives share entry m; from 63 on, all
// take the ends' entry.
constexpr int CompactEntries = 64;

// What every pixel of a frame looks up, prepared once per frame:
//  - the picture inside a border of zeros as wide as the largest shift, so
//    that every sample position is a plain read and the zeros outside the
//    picture need no test;
//  - the signed shift of every table index, the sample moving forward along
//    the axis where the surface rises and back where it falls; the vertical
//    shift comes multiplied by the bordered rows' length.
struct Refraction {
    const uint8_t* origin = nullptr;  // picture pixel (0, 0) in the bordered copy
    int32_t stride = 0;               // bytes from one bordered row to the next
    int32_t columnShift[SlopeCount] = {};
    int32_t rowShift[SlopeCount] = {};
    // The table as built depends only on min(|slope| / 4, 63), is 0 for slope
    // 0, and its shifts are small enough for 16-bit offsets. Then the shift
    // magnitudes fit four 16-byte tables that vector byte shuffles look up.
    bool compact = false;
    uint8_t compactShift[CompactEntries] = {};
    // Below this slope magnitude the shift is the magnitude / 16, as the
    // table built from the refraction law has it for all but the steepest
    // slopes (0: not even for slope 0).
    int32_t sixteenthsBelow = 0;
};

int32_t CompactIndex(int32_t slope) {
    const int32_t magnitude = slope < 0 ? -slope : slope;
    return std::min(magnitude >> 2, CompactEntries - 1);
}

// Sample positions reach the largest shift beyond the field's 277 x 186
// positions on every side.
int LargestShift() {
    return *std::max_element(RefractionTable, RefractionTable + SlopeCount);
}

// The bordered copy lives from frame to frame; only its border must stay 0,
// so it is cleared only when its geometry changes.
struct BorderedPicture {
    std::vector<uint8_t> bytes;
    int border = -1;
    int width = -1;
    int height = -1;
};

// The shifts depend only on the refraction table, which is built once: they
// are worked out again only when the table differs from the one they came from.
struct Shifts {
    uint8_t table[SlopeCount] = {};
    bool built = false;
    Refraction r;
};

void BuildShifts(Refraction& r, int border) {
    r.stride = FieldColumns + 2 * border;
    for (int index = 0; index < SlopeCount; ++index) {
        const int32_t shift = RefractionTable[index];
        const int32_t signedShift = index >= SlopeOffset ? shift : -shift;
        r.columnShift[index] = signedShift;
        r.rowShift[index] = signedShift * r.stride;
    }
    for (int m = 0; m < CompactEntries; ++m) {
        r.compactShift[m] = RefractionTable[SlopeOffset + 4 * m];
    }
    // A sample's offset from its row's start, x plus both shifts, must fit in
    // 16 bits.
    r.compact = r.compactShift[0] == 0 && border * r.stride + border + FieldColumns <= INT16_MAX;
    for (int32_t slope = LowestSlope; r.compact && slope <= HighestSlope; ++slope) {
        r.compact = RefractionTable[slope + SlopeOffset] == r.compactShift[CompactIndex(slope)];
    }
    r.sixteenthsBelow = 0;
    while (r.sixteenthsBelow <= HighestSlope &&
           RefractionTable[SlopeOffset + r.sixteenthsBelow] == r.sixteenthsBelow >> 4 &&
           RefractionTable[SlopeOffset - r.sixteenthsBelow] == r.sixteenthsBelow >> 4) {
        ++r.sixteenthsBelow;
    }
}

const Refraction& PrepareRefraction(const TDIB& picture) {
    thread_local Shifts shifts;
    thread_local BorderedPicture bordered;
    if (!shifts.built || std::memcmp(shifts.table, RefractionTable, SlopeCount) != 0) {
        std::memcpy(shifts.table, RefractionTable, SlopeCount);
        BuildShifts(shifts.r, LargestShift());
        shifts.built = true;
    }
    Refraction& r = shifts.r;
    const int stride = r.stride;
    const int border = (stride - FieldColumns) / 2;
    const int rows = FieldRows + 2 * border;
    if (bordered.border != border || bordered.width != picture.Width() ||
        bordered.height != picture.Height()) {
        bordered.bytes.assign(static_cast<std::size_t>(stride) * rows, 0);
        bordered.border = border;
        bordered.width = picture.Width();
        bordered.height = picture.Height();
    }
    r.origin = bordered.bytes.data() + static_cast<std::ptrdiff_t>(border) * stride + border;
    // Only the part of the picture that a sample can reach.
    const int copyWidth = std::min(picture.Width(), FieldColumns + border);
    const int copyRows = std::min(picture.Height(), FieldRows + border);
    for (int v = 0; v < copyRows; ++v) {
        std::memcpy(
            bordered.bytes.data() + (static_cast<std::ptrdiff_t>(border) + v) * stride + border,
            picture.ScanLine(v), static_cast<std::size_t>(copyWidth));
    }
    return r;
}

using Surface = const int16_t (*)[FieldRows];

// Any pixel, including the last column and row, beyond which the surface
// counts as still (0), as the outermost ring is.
uint8_t RefractedPixel(const Refraction& r, Surface surface, int x, int y) {
    const int16_t here = surface[x][y];
    const int16_t right = x + 1 < FieldColumns ? surface[x + 1][y] : int16_t{0};
    const int16_t below = y + 1 < FieldRows ? surface[x][y + 1] : int16_t{0};
    const int32_t u = x + r.columnShift[TableIndex(Wrap16(right - here))];
    const int32_t vOffset = y * r.stride + r.rowShift[TableIndex(Wrap16(below - here))];
    return r.origin[vOffset + u];
}

// Columns and rows of the target that the field covers.
struct Extent {
    int columns;
    int rows;
};

Extent CoveredExtent(const TDIB& target) {
    return {std::min(target.Width(), FieldColumns), std::min(target.Height(), FieldRows)};
}

// The last column and row have neighbours outside the field; every other pixel
// has all three heights inside it.
constexpr int InnerColumns = FieldColumns - 1;
constexpr int InnerRows = FieldRows - 1;

void RenderPortable(const Refraction& r, Surface surface, TDIB& target) {
    const Extent extent = CoveredExtent(target);
    for (int y = 0; y < extent.rows; ++y) {
        uint8_t* out = target.ScanLine(y);
        int x = 0;
        if (y < InnerRows) {
            const uint8_t* sourceRow = r.origin + static_cast<std::ptrdiff_t>(y) * r.stride;
            for (; x < std::min(extent.columns, InnerColumns); ++x) {
                const int16_t here = surface[x][y];
                const int32_t across = TableIndex(Wrap16(surface[x + 1][y] - here));
                const int32_t down = TableIndex(Wrap16(surface[x][y + 1] - here));
                out[x] = sourceRow[x + r.columnShift[across] + r.rowShift[down]];
            }
        }
        for (; x < extent.columns; ++x) out[x] = RefractedPixel(r, surface, x, y);
    }
}

#if defined(__x86_64__)

// Rows are drawn in bands of 16, columns in blocks of 16. For every column of
// a block, the offsets of its 16 pixels' samples from their rows' starts come
// out as one vector of 16-bit lanes (the heights of a column are adjacent,
// slopes wrap as 16-bit lanes do, and the shifts come from byte shuffles); a
// transposition turns the block's 16 columns into its 16 rows. Each row then
// takes its samples 16 at a time: most pixels of rippling water are not
// shifted at all, and 16 of those in a row are one plain copy of the picture;
// any other 16 read their samples one by one (a gather is no faster here).
constexpr int Band = 16;
constexpr int Block = 16;
constexpr int OffsetRowLength = (FieldColumns + Block - 1) / Block * Block;
using BandOffsets = int16_t[Band][OffsetRowLength];

__attribute__((target("avx2"))) inline __m256i LoadCells(const int16_t* cells) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells));
}

// The shift magnitude of 32 compact indices (0..63) from four 16-entry
// tables. A byte shuffle reads entry (index & 15), or gives 0 where the index
// is negative. Shuffling index - 16p in table p, for p = 0..3, reads entry
// (index & 15) of every table up to the index's own and 0 from the others; so
// table p holds the exclusive or of parts p and p - 1 of the compact table,
// and the exclusive or of the four reads leaves the index's own entry.
struct CompactTables {
    __m256i part[CompactEntries / 16];
};

__attribute__((target("avx2"))) CompactTables MakeCompactTables(const Refraction& r) {
    CompactTables tables;
    uint8_t previous[16] = {};
    for (int part = 0; part < CompactEntries / 16; ++part) {
        uint8_t chained[16];
        for (int n = 0; n < 16; ++n) {
            chained[n] = static_cast<uint8_t>(r.compactShift[16 * part + n] ^ previous[n]);
            previous[n] = r.compactShift[16 * part + n];
        }
        tables.part[part] =
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(chained)));
    }
    return tables;
}

__attribute__((target("avx2"))) inline __m256i LookUpShifts(const CompactTables& tables,
                                                            __m256i index) {
    __m256i shift = _mm256_shuffle_epi8(tables.part[0], index);
#pragma GCC unroll 3
    for (int part = 1; part < CompactEntries / 16; ++part) {
        const __m256i inPart =
            _mm256_sub_epi8(index, _mm256_set1_epi8(static_cast<char>(16 * part)));
        shift = _mm256_xor_si256(shift, _mm256_shuffle_epi8(tables.part[part], inPart));
    }
    return shift;
}

// min(|slope| >> 2, 63) of both axes' slopes as bytes, unsigned, so that
// -32768 counts as 32768. The pack saturates at 255 and the minimum at 63.
__attribute__((target("avx2"))) inline __m256i CompactIndices(__m256i across, __m256i down) {
    const __m256i quarterAcross = _mm256_srli_epi16(_mm256_abs_epi16(across), 2);
    const __m256i quarterDown = _mm256_srli_epi16(_mm256_abs_epi16(down), 2);
    return _mm256_min_epu8(_mm256_packus_epi16(quarterAcross, quarterDown),
                           _mm256_set1_epi8(CompactEntries - 1));
}

// The sample offsets of column x, rows firstRow to firstRow + 15.
__attribute__((target("avx2"))) inline __m256i ColumnOffsets(const CompactTables& tables,
                                                             __m256i sixteenthsBelow,
                                                             __m256i stride, Surface surface,
                                                             int firstRow, int x) {
    const __m256i here = LoadCells(&surface[x][firstRow]);
    const __m256i across = _mm256_sub_epi16(LoadCells(&surface[x + 1][firstRow]), here);
    const __m256i down = _mm256_sub_epi16(LoadCells(&surface[x][firstRow + 1]), here);
    // Magnitudes as unsigned 16-bit lanes: -32768 is 32768.
    const __m256i acrossMagnitude = _mm256_abs_epi16(across);
    const __m256i downMagnitude = _mm256_abs_epi16(down);
    const __m256i steepest = _mm256_max_epu16(acrossMagnitude, downMagnitude);
    __m256i columnShift;
    __m256i rowShift;
    // Lanes at or above the bound subtract from it to 0.
    const __m256i notGentle =
        _mm256_cmpeq_epi16(_mm256_subs_epu16(sixteenthsBelow, steepest), _mm256_setzero_si256());
    if (_mm256_movemask_epi8(notGentle) == 0) {
        // Gentle slopes everywhere, as on most of rippling water.
        columnShift = _mm256_sign_epi16(_mm256_srli_epi16(acrossMagnitude, 4), across);
        rowShift = _mm256_sign_epi16(_mm256_srli_epi16(downMagnitude, 4), down);
    } else {
        // Bytes of both axes in one vector, the pack and unpack working within
        // 128-bit halves alike, so the cells come back in order.
        const __m256i shifts = LookUpShifts(tables, CompactIndices(across, down));
        columnShift =
            _mm256_sign_epi16(_mm256_unpacklo_epi8(shifts, _mm256_setzero_si256()), across);
        rowShift = _mm256_sign_epi16(_mm256_unpackhi_epi8(shifts, _mm256_setzero_si256()), down);
    }
    return _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(rowShift, stride), columnShift),
                            _mm256_set1_epi16(static_cast<int16_t>(x)));
}

// v[j] holds lane r of column j; afterwards v[r] holds lane j of row r. Three
// rounds of interleaving within 128-bit halves (pairs of columns, then of
// pairs, then of fours) leave rows r and r + 8 of eight columns in one vector;
// a fourth round joins the halves.
__attribute__((target("avx2"))) inline void TransposeBlock(__m256i (&v)[Block]) {
    __m256i pairs[Block];
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        pairs[k] = _mm256_unpacklo_epi16(v[2 * k], v[2 * k + 1]);      // rows 0-3 | 8-11
        pairs[k + 8] = _mm256_unpackhi_epi16(v[2 * k], v[2 * k + 1]);  // rows 4-7 | 12-15
    }
    __m256i fours[Block];
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        // Columns 4(k % 4) .. +3; rows 4(k / 4) + {0, 1} and + {2, 3} (| + 8).
        const int h = k / 4;
        const int q = k % 4;
        fours[8 * h + 2 * q] =
            _mm256_unpacklo_epi32(pairs[8 * h + 2 * q], pairs[8 * h + 2 * q + 1]);
        fours[8 * h + 2 * q + 1] =
            _mm256_unpackhi_epi32(pairs[8 * h + 2 * q], pairs[8 * h + 2 * q + 1]);
    }
    __m256i eights[Block];
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        // Row r = 4h + 2p + {0, 1} (| + 8) of columns 8o .. 8o + 7.
        const int h = k / 4;
        const int p = (k / 2) % 2;
        const int o = k % 2;
        const __m256i a = fours[8 * h + 2 * (2 * o) + p];
        const __m256i b = fours[8 * h + 2 * (2 * o + 1) + p];
        const int r = 4 * h + 2 * p;
        eights[2 * r + o] = _mm256_unpacklo_epi64(a, b);
        eights[2 * (r + 1) + o] = _mm256_unpackhi_epi64(a, b);
    }
#pragma GCC unroll 8
    for (int r = 0; r < 8; ++r) {
        v[r] = _mm256_permute2x128_si256(eights[2 * r], eights[2 * r + 1], 0x20);
        v[r + 8] = _mm256_permute2x128_si256(eights[2 * r], eights[2 * r + 1], 0x31);
    }
}

// Blocks start every 16 columns; the last one ends at the last column, over-
// lapping the one before, so that every block lies inside the field.
inline int BlockStart(int x, int columns) {
    return std::min(x, columns - Block);
}

__attribute__((target("avx2"))) void BandOffsetsAvx2(const Refraction& r,
                                                     const CompactTables& tables, Surface surface,
                                                     int firstRow, int columns,
                                                     BandOffsets& offsets) {
    const __m256i stride = _mm256_set1_epi16(static_cast<int16_t>(r.stride));
    const __m256i sixteenthsBelow = _mm256_set1_epi16(static_cast<int16_t>(r.sixteenthsBelow));
    for (int blockColumn = 0; blockColumn < columns; blockColumn += Block) {
        const int x = BlockStart(blockColumn, columns);
        __m256i block[Block];
#pragma GCC unroll 16
        for (int j = 0; j < Block; ++j) {
            block[j] = ColumnOffsets(tables, sixteenthsBelow, stride, surface, firstRow, x + j);
        }
        TransposeBlock(block);
#pragma GCC unroll 16
        for (int row = 0; row < Band; ++row) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(&offsets[row][x]), block[row]);
        }
    }
}

// Samples 16 pixels of a row; an unshifted run is a copy of the picture's row.
__attribute__((target("avx2"))) inline void SampleBlock(const uint8_t* sourceRow,
                                                        const int16_t* offsets, int x,
                                                        uint8_t* out) {
    const __m256i unshifted =
        _mm256_add_epi16(_mm256_set1_epi16(static_cast<int16_t>(x)),
                         _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    const __m256i same = _mm256_cmpeq_epi16(LoadCells(offsets + x), unshifted);
    if (_mm256_movemask_epi8(same) == -1) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(sourceRow + x)));
        return;
    }
#pragma GCC unroll 16
    for (int k = x; k < x + Block; ++k) out[k] = sourceRow[offsets[k]];
}

__attribute__((target("avx2"))) void RenderAvx2(const Refraction& r, Surface surface,
                                                TDIB& target) {
    const Extent extent = CoveredExtent(target);
    const int innerRows = std::min(extent.rows, InnerRows);
    const int innerColumns = std::min(extent.columns, InnerColumns);
    if (innerColumns < Block) {
        RenderPortable(r, surface, target);
        return;
    }
    const CompactTables tables = MakeCompactTables(r);
    // Rows lie bottom up; one look-up of the top row's address rather than a
    // checked one for every row.
    uint8_t* const topRow = extent.rows > 0 ? target.ScanLine(0) : nullptr;
    const std::ptrdiff_t rowBytes = target.WidthBytes();
    BandOffsets offsets;
    for (int bandRow = 0; bandRow < innerRows; bandRow += Band) {
        // The last band overlaps the one before, so that it stays in the field.
        const int firstRow = std::min(bandRow, InnerRows - Band);
        BandOffsetsAvx2(r, tables, surface, firstRow, innerColumns, offsets);
        for (int y = bandRow; y < std::min(bandRow + Band, innerRows); ++y) {
            const uint8_t* sourceRow = r.origin + static_cast<std::ptrdiff_t>(y) * r.stride;
            const int16_t* rowOffsets = offsets[y - firstRow];
            uint8_t* out = topRow - y * rowBytes;
            for (int blockColumn = 0; blockColumn < innerColumns; blockColumn += Block) {
                SampleBlock(sourceRow, rowOffsets, BlockStart(blockColumn, innerColumns), out);
            }
            for (int x = innerColumns; x < extent.columns; ++x) {
                out[x] = RefractedPixel(r, surface, x, y);
            }
        }
    }
    for (int y = innerRows; y < extent.rows; ++y) {
        uint8_t* out = target.ScanLine(y);
        for (int x = 0; x < extent.columns; ++x) out[x] = RefractedPixel(r, surface, x, y);
    }
}

#endif

}  // namespace

void RenderWater(const TDIB& picture, TDIB& target) {
    RenderWater(picture, target, BestCodeForm());
}

void RenderWater(const TDIB& picture, TDIB& target, CodeForm form) {
    const Refraction& r = PrepareRefraction(picture);
    const Surface surface = HeightField[NextPage];
#if defined(__x86_64__)
    if (form == CodeForm::Avx2 && r.compact) {
        RenderAvx2(r, surface, target);
        return;
    }
#endif
    RenderPortable(r, surface, target);
}
