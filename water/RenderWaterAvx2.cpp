// The water's drawing for AVX2. The picture is copied inside a border of
// zeros as wide as the largest shift, so that every sample is a plain read.
// Rows are drawn in bands of 16, columns in blocks of 16. For every column of
// a block, the offsets of its 16 pixels' samples from their rows' starts come
// out as one vector of 16-bit lanes: the heights of a column are adjacent,
// slopes wrap as 16-bit lanes do, gentle slopes shift by |slope| >> 4 and the
// others look their shift up by byte shuffles in the table's 64 quarter
// entries. A transposition turns the block's 16 columns into its 16 rows. Each
// row then takes its samples 16 at a time: most pixels of rippling water are
// not shifted at all, and 16 of those in a row are one plain copy of the
// picture; any other 16 read their samples one by one (a gather is no faster
// here). The offsets fit 16 bits as they are while the field is narrow; a
// wider one (a full HD picture's) packs the two shifts into them instead, to
// be unpacked to 32 bits where a run is sampled. A colour frame works the
// offsets out once for its three planes, which it keeps in one bordered copy
// of 32-bit pixels, so that 16 samples are two gathers whatever their shifts,
// then parted into the planes. The tests draw random, extreme and wrapping
// surfaces, with tables of several shapes, into targets of odd sizes and
// fields of many sizes through this form and the plain one and compare every
// byte of the target, row padding included.

#include "water/RenderWaterAvx2.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "core/Avx2Target.h"
#include "core/ChannelBytesAvx2.h"
#include "core/WidenPixels.h"
#include "water/HeightField.h"
#include "water/RenderWater.h"

namespace {

using Surface = HeightFieldPages::Page<const int16_t>;

// A copy of the picture inside a border of zeros wide enough for the largest
// shift, as wide as the field and its border. The copy lives from frame to
// frame; only its border must stay 0, so it is cleared only when its geometry
// changes.
template <typename Pixel>
class BorderedCopy {
public:
    // Pixel (0, 0) of the copy, for a picture of this size.
    Pixel* Origin(int border, int width, int height) {
        const int columns = HeightField.Columns();
        const int rows = HeightField.Rows();
        const int stride = Stride(border);
        if (border_ != border || width_ != width || height_ != height || columns_ != columns ||
            rows_ != rows) {
            pixels_.assign(static_cast<std::size_t>(stride) * (rows + 2 * border), Pixel{0});
            border_ = border;
            width_ = width;
            height_ = height;
            columns_ = columns;
            rows_ = rows;
        }
        return pixels_.data() + static_cast<std::ptrdiff_t>(border) * stride + border;
    }
    static int Stride(int border) { return HeightField.Columns() + 2 * border; }

private:
    std::vector<Pixel> pixels_;
    int border_ = -1;
    int width_ = -1;
    int height_ = -1;
    int columns_ = -1;
    int rows_ = -1;
};

struct Bordered {
    const uint8_t* origin = nullptr;  // picture pixel (0, 0)
    int32_t stride = 0;               // bytes from one row to the next
};

Bordered BorderedPicture(const TDIB& picture, const Refraction& refraction) {
    thread_local BorderedCopy<uint8_t> copy;
    const int border = refraction.largestShift;
    const int stride = BorderedCopy<uint8_t>::Stride(border);
    uint8_t* origin = copy.Origin(border, picture.Width(), picture.Height());
    // Only the part of the picture that a sample can reach. The picture seldom
    // changes between frames: comparing a row costs less than rewriting it.
    const int copyWidth = std::min(picture.Width(), HeightField.Columns() + border);
    const int copyRows = std::min(picture.Height(), HeightField.Rows() + border);
    for (int v = 0; v < copyRows; ++v) {
        uint8_t* row = origin + static_cast<std::ptrdiff_t>(v) * stride;
        const uint8_t* source = picture.ScanLine(v);
        if (std::memcmp(row, source, static_cast<std::size_t>(copyWidth)) != 0) {
            std::memcpy(row, source, static_cast<std::size_t>(copyWidth));
        }
    }
    return {origin, stride};
}

constexpr int Band = 16;
constexpr int Block = 16;

// A band's sample offsets, row by row, for a field of the given columns.
class BandOffsets {
public:
    explicit BandOffsets(int columns) : rowLength_((columns + Block - 1) / Block * Block) {
        thread_local std::vector<int16_t> offsets;
        offsets.resize(static_cast<std::size_t>(Band) * rowLength_);
        offsets_ = offsets.data();
    }
    int16_t* operator[](int row) const {
        return offsets_ + static_cast<std::ptrdiff_t>(row) * rowLength_;
    }

private:
    int rowLength_;
    int16_t* offsets_;
};

// How a sample's place is held in 16 bits. Near: its offset from the row's
// start, x plus the row shift times the stride plus the column shift, which
// fits while the field is narrow. Packed, for wider fields: the row shift
// times 256 plus the column shift, relative to x, unpacked to 32 bits when
// sampled; that needs shifts below 128.
enum class Offsets { Near, Packed };
constexpr int PackedRow = 256;

// Which offsets fit a field of these columns, if any.
std::optional<Offsets> OffsetsFor(const Refraction& refraction, int columns) {
    const int64_t shift = refraction.largestShift;
    const int64_t stride = columns + 2 * shift;
    if (shift * stride + shift + columns <= INT16_MAX) {
        return Offsets::Near;
    }
    // The row shift and the unpacking's weight each within 16 bits.
    if (shift < 128 && stride - PackedRow <= INT16_MAX) {
        return Offsets::Packed;
    }
    return std::nullopt;
}

VORLUME_AVX2 inline __m256i LoadCells(const int16_t* cells) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells));
}

// The shift magnitude of 32 quarter indices (0..63) from four 16-entry
// tables. A byte shuffle reads entry (index & 15), or gives 0 where the index
// is negative. Shuffling index - 16p in table p, for p = 0..3, reads entry
// (index & 15) of every table up to the index's own and 0 from the others; so
// table p holds the exclusive or of parts p and p - 1 of the quarter table,
// and the exclusive or of the four reads leaves the index's own entry.
struct QuarterTables {
    __m256i part[QuarterEntries / 16];
};

VORLUME_AVX2 QuarterTables MakeQuarterTables(const Refraction& r) {
    QuarterTables tables;
    uint8_t previous[16] = {};
    for (int part = 0; part < QuarterEntries / 16; ++part) {
        uint8_t chained[16];
        for (int n = 0; n < 16; ++n) {
            chained[n] = static_cast<uint8_t>(r.quarterShift[16 * part + n] ^ previous[n]);
            previous[n] = r.quarterShift[16 * part + n];
        }
        tables.part[part] =
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(chained)));
    }
    return tables;
}

VORLUME_AVX2 inline __m256i LookUpShifts(const QuarterTables& tables, __m256i index) {
    __m256i shift = _mm256_shuffle_epi8(tables.part[0], index);
#pragma GCC unroll 3
    for (int part = 1; part < QuarterEntries / 16; ++part) {
        const __m256i inPart =
            _mm256_sub_epi8(index, _mm256_set1_epi8(static_cast<char>(16 * part)));
        shift = _mm256_xor_si256(shift, _mm256_shuffle_epi8(tables.part[part], inPart));
    }
    return shift;
}

// min(|slope| >> 2, 63) of both axes' slopes as bytes, unsigned, so that
// -32768 counts as 32768. The pack saturates at 255 and the minimum at 63.
VORLUME_AVX2 inline __m256i QuarterIndices(__m256i across, __m256i down) {
    const __m256i quarterAcross = _mm256_srli_epi16(_mm256_abs_epi16(across), 2);
    const __m256i quarterDown = _mm256_srli_epi16(_mm256_abs_epi16(down), 2);
    return _mm256_min_epu8(_mm256_packus_epi16(quarterAcross, quarterDown),
                           _mm256_set1_epi8(QuarterEntries - 1));
}

// The sample offsets of column x, rows firstRow to firstRow + 15: the row
// shift times stride, plus the column shift, plus column.
VORLUME_AVX2 inline __m256i ColumnOffsets(const QuarterTables& tables, __m256i sixteenthsBelow,
                                          __m256i stride, Surface surface, int firstRow, int x,
                                          int column) {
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
        const __m256i shifts = LookUpShifts(tables, QuarterIndices(across, down));
        columnShift =
            _mm256_sign_epi16(_mm256_unpacklo_epi8(shifts, _mm256_setzero_si256()), across);
        rowShift = _mm256_sign_epi16(_mm256_unpackhi_epi8(shifts, _mm256_setzero_si256()), down);
    }
    return _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(rowShift, stride), columnShift),
                            _mm256_set1_epi16(static_cast<int16_t>(column)));
}

// v[j] holds lane r of column j; afterwards v[r] holds lane j of row r. Three
// rounds of interleaving within 128-bit halves (pairs of columns, then of
// pairs, then of fours) leave rows r and r + 8 of eight columns in one vector;
// a fourth round joins the halves.
VORLUME_AVX2 inline void TransposeBlock(__m256i (&v)[Block]) {
    __m256i pairs[Block];
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        const int column = 2 * k;
        pairs[k] = _mm256_unpacklo_epi16(v[column], v[column + 1]);      // rows 0-3 | 8-11
        pairs[k + 8] = _mm256_unpackhi_epi16(v[column], v[column + 1]);  // rows 4-7 | 12-15
    }
    __m256i fours[Block];
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        // Columns 4(k % 4) .. +3; rows 4(k / 4) + {0, 1} and + {2, 3} (| + 8).
        const int i = 8 * (k / 4) + 2 * (k % 4);
        fours[i] = _mm256_unpacklo_epi32(pairs[i], pairs[i + 1]);
        fours[i + 1] = _mm256_unpackhi_epi32(pairs[i], pairs[i + 1]);
    }
    __m256i eights[Block];
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        // Row r = 4h + 2p + {0, 1} (| + 8) of columns 8o .. 8o + 7.
        const int h = k / 4;
        const int p = (k / 2) % 2;
        const int o = k % 2;
        const int first = 8 * h + 4 * o + p;
        const __m256i a = fours[first];
        const __m256i b = fours[first + 2];
        const int r = 4 * h + 2 * p;
        const int out = 2 * r + o;
        eights[out] = _mm256_unpacklo_epi64(a, b);
        eights[out + 2] = _mm256_unpackhi_epi64(a, b);
    }
#pragma GCC unroll 8
    for (int r = 0; r < 8; ++r) {
        const int halves = 2 * r;
        v[r] = _mm256_permute2x128_si256(eights[halves], eights[halves + 1], 0x20);
        v[r + 8] = _mm256_permute2x128_si256(eights[halves], eights[halves + 1], 0x31);
    }
}

// Blocks start every 16 columns; the last one ends at the last column, over-
// lapping the one before, so that every block lies inside the field.
inline int BlockStart(int x, int columns) {
    return std::min(x, columns - Block);
}

template <Offsets form>
VORLUME_AVX2 void BandOffsetsAvx2(const Refraction& refraction, const QuarterTables& tables,
                                  int32_t rowStride, Surface surface, int firstRow, int columns,
                                  const BandOffsets& offsets) {
    const __m256i stride =
        _mm256_set1_epi16(static_cast<int16_t>(form == Offsets::Near ? rowStride : PackedRow));
    const __m256i sixteenthsBelow =
        _mm256_set1_epi16(static_cast<int16_t>(refraction.sixteenthsBelow));
    for (int blockColumn = 0; blockColumn < columns; blockColumn += Block) {
        const int x = BlockStart(blockColumn, columns);
        __m256i block[Block];
#pragma GCC unroll 16
        for (int j = 0; j < Block; ++j) {
            block[j] = ColumnOffsets(tables, sixteenthsBelow, stride, surface, firstRow, x + j,
                                     form == Offsets::Near ? x + j : 0);
        }
        TransposeBlock(block);
#pragma GCC unroll 16
        for (int row = 0; row < Band; ++row) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(&offsets[row][x]), block[row]);
        }
    }
}

// Whether the 16 offsets from x on are those of unshifted pixels.
template <Offsets form>
VORLUME_AVX2 inline bool Unshifted(const int16_t* offsets, int x) {
    if constexpr (form == Offsets::Packed) {
        return _mm256_testz_si256(LoadCells(offsets + x), LoadCells(offsets + x)) != 0;
    }
    const __m256i unshifted =
        _mm256_add_epi16(_mm256_set1_epi16(static_cast<int16_t>(x)),
                         _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    const __m256i same = _mm256_cmpeq_epi16(LoadCells(offsets + x), unshifted);
    return _mm256_movemask_epi8(same) == -1;
}

// Packed offsets of 16 pixels from x on as 32-bit offsets of their samples
// from pixel x of the row, pixels 0-7 and 8-15: the row shift is
// (p + 128) >> 8, and the sample lies the pixel's place in the run, plus p,
// plus the row shift times (stride - 256), from pixel x.
struct Unpacked {
    __m256i first;
    __m256i second;
};

VORLUME_AVX2 inline Unpacked Unpack(const int16_t* offsets, int x, int32_t stride) {
    const __m256i packed = LoadCells(offsets + x);
    const __m256i row = _mm256_srai_epi16(_mm256_add_epi16(packed, _mm256_set1_epi16(128)), 8);
    // Quarters 0, 2, 1, 3, so that interleaving within the halves keeps the pixels in order.
    const __m256i p = _mm256_permute4x64_epi64(packed, 0xD8);
    const __m256i r = _mm256_permute4x64_epi64(row, 0xD8);
    const __m256i weights = _mm256_set1_epi32(
        static_cast<int32_t>((static_cast<uint32_t>(stride - PackedRow) << 16) | 1U));
    return {_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(p, r), weights),
                             _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)),
            _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(p, r), weights),
                             _mm256_setr_epi32(8, 9, 10, 11, 12, 13, 14, 15))};
}

// The grey picture's samples, row by row.
template <Offsets form>
struct GreySamples {
    const TDIB& picture;
    TDIB& target;
    Bordered bordered;
    const uint8_t* sourceRow = nullptr;
    uint8_t* out = nullptr;

    void Row(int y) {
        sourceRow = bordered.origin + static_cast<std::ptrdiff_t>(y) * bordered.stride;
        out = target.ScanLine(y);
    }

    // Samples 16 pixels of the row; an unshifted run is a copy of the
    // picture's row.
    VORLUME_AVX2 void SampleBlock(const int16_t* offsets, int x) const {
        if (Unshifted<form>(offsets, x)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(sourceRow + x)));
            return;
        }
        // Locals, not the members: a byte store may alias a member, which
        // would then be read again after every pixel.
        uint8_t* const to = out;
        const uint8_t* const from = sourceRow;
        if constexpr (form == Offsets::Packed) {
            const Unpacked unpacked = Unpack(offsets, x, bordered.stride);
            alignas(32) int32_t at[Block];
            _mm256_store_si256(reinterpret_cast<__m256i*>(at), unpacked.first);
            _mm256_store_si256(reinterpret_cast<__m256i*>(at + 8), unpacked.second);
#pragma GCC unroll 16
            for (int k = 0; k < Block; ++k) {
                to[x + k] = from[x + at[k]];
            }
        } else {
#pragma GCC unroll 16
            for (int k = x; k < x + Block; ++k) {
                to[k] = from[offsets[k]];
            }
        }
    }

    void Pixel(const Refraction& refraction, int x, int y) const {
        out[x] = RefractedPixel(picture, refraction, x, y);
    }
};

// The colour picture inside its border of zeros as 32-bit pixels 0xFFrrggbb,
// its rows made afresh for every frame.
struct BorderedPixels {
    const int* origin = nullptr;  // picture pixel (0, 0)
    int32_t stride = 0;           // pixels from one row to the next
};

BorderedPixels BorderedColourPicture(const ColourPlanes& picture, const Refraction& refraction) {
    thread_local BorderedCopy<uint32_t> copy;
    const int border = refraction.largestShift;
    const int stride = BorderedCopy<uint32_t>::Stride(border);
    uint32_t* origin = copy.Origin(border, picture.Width(), picture.Height());
    const int copyWidth = std::min(picture.Width(), HeightField.Columns() + border);
    const int copyRows = std::min(picture.Height(), HeightField.Rows() + border);
    for (int v = 0; v < copyRows; ++v) {
        WidenColourRow(picture[Channel::Red].ScanLine(v), picture[Channel::Green].ScanLine(v),
                       picture[Channel::Blue].ScanLine(v),
                       origin + static_cast<std::ptrdiff_t>(v) * stride,
                       static_cast<std::size_t>(copyWidth));
    }
    return {reinterpret_cast<const int*>(origin), stride};
}

// The colour picture's samples, row by row, the same offsets for every plane.
template <Offsets form>
struct ColourSamples {
    const ColourPlanes& picture;
    ColourPlanes& target;
    BorderedPixels bordered;
    const int* sourceRow = nullptr;
    std::array<uint8_t*, ChannelCount> out{};

    void Row(int y) {
        sourceRow = bordered.origin + static_cast<std::ptrdiff_t>(y) * bordered.stride;
        for (std::size_t c = 0; c < ChannelCount; ++c) {
            out[c] = target.planes[c].ScanLine(y);
        }
    }

    // Samples 16 pixels of the row: an unshifted run is read as it lies,
    // any other by two gathers.
    VORLUME_AVX2 void SampleBlock(const int16_t* offsets, int x) const {
        __m256i first;
        __m256i second;
        if (Unshifted<form>(offsets, x)) {
            first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sourceRow + x));
            second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sourceRow + x + 8));
        } else if constexpr (form == Offsets::Packed) {
            const Unpacked at = Unpack(offsets, x, bordered.stride);
            first = _mm256_i32gather_epi32(sourceRow + x, at.first, 4);
            second = _mm256_i32gather_epi32(sourceRow + x, at.second, 4);
        } else {
            const __m256i at = LoadCells(offsets + x);
            first = _mm256_i32gather_epi32(sourceRow,
                                           _mm256_cvtepi16_epi32(_mm256_castsi256_si128(at)), 4);
            second = _mm256_i32gather_epi32(
                sourceRow, _mm256_cvtepi16_epi32(_mm256_extracti128_si256(at, 1)), 4);
        }
        const __m256i low = ChannelBytes(first);
        const __m256i high = ChannelBytes(second);
        const __m128i redGreenLow = _mm256_castsi256_si128(low);
        const __m128i redGreenHigh = _mm256_castsi256_si128(high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out[0] + x),
                         _mm_unpacklo_epi64(redGreenLow, redGreenHigh));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out[1] + x),
                         _mm_unpackhi_epi64(redGreenLow, redGreenHigh));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out[2] + x),
                         _mm_unpacklo_epi64(_mm256_extracti128_si256(low, 1),
                                            _mm256_extracti128_si256(high, 1)));
    }

    void Pixel(const Refraction& refraction, int x, int y) const {
        const RefractedPosition at = RefractedSource(refraction, x, y);
        for (std::size_t c = 0; c < ChannelCount; ++c) {
            out[c][x] = picture.planes[c].Pixel(at.u, at.v);
        }
    }
};

// Every pixel of a target of the given size, through the samples' rows. The
// field's last column and row have neighbours outside it, and a target
// narrower than a block or a field shorter than a band has no block to draw:
// those pixels take the rule.
template <Offsets form, typename Samples>
VORLUME_AVX2 void RenderSamples(Samples& samples, int targetWidth, int targetHeight, int32_t stride,
                                const Refraction& refraction) {
    const int innerColumns = HeightField.Columns() - 1;
    const int innerRows = HeightField.Rows() - 1;
    const int columns = std::min(targetWidth, HeightField.Columns());
    const int rows = std::min(targetHeight, HeightField.Rows());
    const int blockColumns =
        std::min(columns, innerColumns) >= Block ? std::min(columns, innerColumns) : 0;
    const int blockRows = blockColumns > 0 && innerRows >= Band ? std::min(rows, innerRows) : 0;
    const QuarterTables tables = MakeQuarterTables(refraction);
    const Surface surface = std::as_const(HeightField)[NextPage];
    const BandOffsets offsets(blockColumns);
    for (int bandRow = 0; bandRow < blockRows; bandRow += Band) {
        // The last band overlaps the one before, so that it stays in the field.
        const int firstRow = std::min(bandRow, innerRows - Band);
        BandOffsetsAvx2<form>(refraction, tables, stride, surface, firstRow, blockColumns, offsets);
        for (int y = bandRow; y < std::min(bandRow + Band, blockRows); ++y) {
            samples.Row(y);
            const int16_t* rowOffsets = offsets[y - firstRow];
            for (int blockColumn = 0; blockColumn < blockColumns; blockColumn += Block) {
                samples.SampleBlock(rowOffsets, BlockStart(blockColumn, blockColumns));
            }
            for (int x = blockColumns; x < columns; ++x) {
                samples.Pixel(refraction, x, y);
            }
        }
    }
    for (int y = blockRows; y < rows; ++y) {
        samples.Row(y);
        for (int x = 0; x < columns; ++x) {
            samples.Pixel(refraction, x, y);
        }
    }
}

}  // namespace

VORLUME_AVX2 bool RenderWaterAvx2(const TDIB& picture, TDIB& target, const Refraction& refraction) {
    const std::optional<Offsets> offsets = OffsetsFor(refraction, HeightField.Columns());
    if (!offsets) {
        return false;
    }
    const Bordered bordered = BorderedPicture(picture, refraction);
    if (*offsets == Offsets::Near) {
        GreySamples<Offsets::Near> samples{picture, target, bordered};
        RenderSamples<Offsets::Near>(samples, target.Width(), target.Height(), bordered.stride,
                                     refraction);
    } else {
        GreySamples<Offsets::Packed> samples{picture, target, bordered};
        RenderSamples<Offsets::Packed>(samples, target.Width(), target.Height(), bordered.stride,
                                       refraction);
    }
    return true;
}

VORLUME_AVX2 bool RenderWaterAvx2(const ColourPlanes& picture, ColourPlanes& target,
                                  const Refraction& refraction) {
    const std::optional<Offsets> offsets = OffsetsFor(refraction, HeightField.Columns());
    if (!offsets) {
        return false;
    }
    const BorderedPixels bordered = BorderedColourPicture(picture, refraction);
    if (*offsets == Offsets::Near) {
        ColourSamples<Offsets::Near> samples{picture, target, bordered};
        RenderSamples<Offsets::Near>(samples, target.Width(), target.Height(), bordered.stride,
                                     refraction);
    } else {
        ColourSamples<Offsets::Packed> samples{picture, target, bordered};
        RenderSamples<Offsets::Packed>(samples, target.Width(), target.Height(), bordered.stride,
                                       refraction);
    }
    return true;
}
