// The water's drawing in wasm SIMD, the AVX2 form's way with 8 lanes: the
// picture is copied inside a border of zeros as wide as the largest shift, so
// that every sample is a plain read; the sample offsets of a column's 8 pixels
// come out as one vector, gentle slopes as |slope| >> 4 and the others from
// the table's 64 quarter entries by byte shuffles, and a transposition turns
// 8 columns into 8 rows. wasm has no gather, so a run of 8 shifted pixels is
// read one by one; an unshifted run, the most common on rippling water, is one
// copy. The colour form keeps a bordered copy of each plane and reads all
// three at the same offsets. The offsets fit 16 bits as they are while the
// field is narrow; a wider one packs the two shifts into them instead, the
// AVX2 form's way, to be unpacked where a shifted run is read.

#include "water/RenderWaterWasm.h"

#include <wasm_simd128.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "water/HeightField.h"
#include "water/RenderWater.h"

namespace {

using Surface = HeightFieldPages::Page<const int16_t>;

// A copy of one picture plane inside a border of zeros wide enough for the
// largest shift, as wide as the field and its border. It lives from frame to frame; only its border
// must stay 0, so it is cleared only when its geometry changes.
class BorderedCopy {
public:
    static int Stride(int border) { return HeightField.Columns() + 2 * border; }

    // Pixel (0, 0) of the copy, brought up to date with the plane.
    const uint8_t* Update(const TDIB& plane, int border) {
        const int columns = HeightField.Columns();
        const int rows = HeightField.Rows();
        const int stride = Stride(border);
        if (border_ != border || width_ != plane.Width() || height_ != plane.Height() ||
            columns_ != columns || rows_ != rows) {
            pixels_.assign(static_cast<std::size_t>(stride) * (rows + 2 * border), 0);
            border_ = border;
            width_ = plane.Width();
            height_ = plane.Height();
            columns_ = columns;
            rows_ = rows;
        }
        uint8_t* origin = pixels_.data() + static_cast<std::ptrdiff_t>(border) * stride + border;
        // Only the part that a sample can reach, rewritten every frame:
        // emscripten's memcmp and memcpy go byte by byte, vectors do not.
        const int copyWidth = std::min(plane.Width(), columns + border);
        const int copyRows = std::min(plane.Height(), rows + border);
        for (int v = 0; v < copyRows; ++v) {
            CopyRow(plane.ScanLine(v), origin + static_cast<std::ptrdiff_t>(v) * stride, copyWidth);
        }
        return origin;
    }

private:
    // 16 bytes at a time, the last 16 overlapping the ones before.
    static void CopyRow(const uint8_t* from, uint8_t* to, int width) {
        constexpr int Vector = 16;
        if (width < Vector) {
            std::memcpy(to, from, static_cast<std::size_t>(width));
            return;
        }
        for (int x = 0; x < width; x += Vector) {
            const int at = std::min(x, width - Vector);
            wasm_v128_store(to + at, wasm_v128_load(from + at));
        }
    }

    std::vector<uint8_t> pixels_;
    int border_ = -1;
    int width_ = -1;
    int height_ = -1;
    int columns_ = -1;
    int rows_ = -1;
};

constexpr int Band = 8;
constexpr int Block = 8;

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
// times 256 plus the column shift, relative to x; that needs shifts below 128.
enum class Offsets { Near, Packed };
constexpr int PackedRow = 256;

// Which offsets fit a field of these columns, if any.
std::optional<Offsets> OffsetsFor(const Refraction& refraction, int columns) {
    const int64_t shift = refraction.largestShift;
    const int64_t stride = columns + 2 * shift;
    if (shift * stride + shift + columns <= INT16_MAX) {
        return Offsets::Near;
    }
    if (shift < 128) {
        return Offsets::Packed;
    }
    return std::nullopt;
}

// The table's 64 quarter entries in four vectors of 16. A swizzle gives 0 for
// an index beyond 15, so reading index - 16p from every part and joining the
// four reads leaves the index's own entry.
struct QuarterTables {
    v128_t part[QuarterEntries / 16];
};

QuarterTables MakeQuarterTables(const Refraction& r) {
    QuarterTables tables;
    for (int part = 0; part < QuarterEntries / 16; ++part) {
        tables.part[part] = wasm_v128_load(&r.quarterShift[16 * part]);
    }
    return tables;
}

inline v128_t LookUpShifts(const QuarterTables& tables, v128_t index) {
    v128_t shift = wasm_i8x16_swizzle(tables.part[0], index);
    for (int part = 1; part < QuarterEntries / 16; ++part) {
        const v128_t inPart =
            wasm_i8x16_sub(index, wasm_i8x16_splat(static_cast<int8_t>(16 * part)));
        shift = wasm_v128_or(shift, wasm_i8x16_swizzle(tables.part[part], inPart));
    }
    return shift;
}

// The magnitude given the sign of slope: minus where the slope is negative.
inline v128_t WithSign(v128_t magnitude, v128_t slope) {
    const v128_t negative = wasm_i16x8_shr(slope, 15);
    return wasm_i16x8_sub(wasm_v128_xor(magnitude, negative), negative);
}

// The sample offsets of column x, rows firstRow to firstRow + 7: the row
// shift times stride, plus the column shift, plus column.
inline v128_t ColumnOffsets(const QuarterTables& tables, v128_t sixteenthsBelow, v128_t stride,
                            Surface surface, int firstRow, int x, int column) {
    const v128_t here = wasm_v128_load(&surface[x][firstRow]);
    const v128_t across = wasm_i16x8_sub(wasm_v128_load(&surface[x + 1][firstRow]), here);
    const v128_t down = wasm_i16x8_sub(wasm_v128_load(&surface[x][firstRow + 1]), here);
    // Magnitudes as unsigned 16-bit lanes: -32768 is 32768.
    const v128_t acrossMagnitude = wasm_i16x8_abs(across);
    const v128_t downMagnitude = wasm_i16x8_abs(down);
    const v128_t steepest = wasm_u16x8_max(acrossMagnitude, downMagnitude);
    v128_t columnShift;
    v128_t rowShift;
    if (!wasm_v128_any_true(wasm_u16x8_ge(steepest, sixteenthsBelow))) {
        // Gentle slopes everywhere, as on most of rippling water.
        columnShift = WithSign(wasm_u16x8_shr(acrossMagnitude, 4), across);
        rowShift = WithSign(wasm_u16x8_shr(downMagnitude, 4), down);
    } else {
        // min(|slope| >> 2, 63) of both axes as bytes; the narrow saturates at
        // 255 and the minimum brings that to 63.
        const v128_t index =
            wasm_u8x16_min(wasm_u8x16_narrow_i16x8(wasm_u16x8_shr(acrossMagnitude, 2),
                                                   wasm_u16x8_shr(downMagnitude, 2)),
                           wasm_u8x16_splat(QuarterEntries - 1));
        const v128_t shifts = LookUpShifts(tables, index);
        columnShift = WithSign(wasm_u16x8_extend_low_u8x16(shifts), across);
        rowShift = WithSign(wasm_u16x8_extend_high_u8x16(shifts), down);
    }
    return wasm_i16x8_add(wasm_i16x8_add(wasm_i16x8_mul(rowShift, stride), columnShift),
                          wasm_i16x8_splat(static_cast<int16_t>(column)));
}

// v[j] holds lane r of column j; afterwards v[r] holds lane j of row r:
// interleaving pairs of columns, then pairs of pairs, then halves.
inline void TransposeBlock(v128_t (&v)[Block]) {
    v128_t pairs[Block];  // pairs[k]: rows 0-3 of columns 2k, 2k + 1; pairs[k + 4]: rows 4-7
    for (int k = 0; k < 4; ++k) {
        pairs[k] = wasm_i16x8_shuffle(v[2 * k], v[2 * k + 1], 0, 8, 1, 9, 2, 10, 3, 11);
        pairs[k + 4] = wasm_i16x8_shuffle(v[2 * k], v[2 * k + 1], 4, 12, 5, 13, 6, 14, 7, 15);
    }
    // fours[4h + 2p + o]: rows 4h + 2p and 4h + 2p + 1 of columns 4o .. 4o + 3.
    v128_t fours[Block];
    for (int h = 0; h < 2; ++h) {      // rows 0-3 or 4-7
        for (int o = 0; o < 2; ++o) {  // columns 0-3 or 4-7
            const v128_t a = pairs[4 * h + 2 * o];
            const v128_t b = pairs[4 * h + 2 * o + 1];
            fours[4 * h + o] = wasm_i32x4_shuffle(a, b, 0, 4, 1, 5);      // rows 4h, 4h + 1
            fours[4 * h + 2 + o] = wasm_i32x4_shuffle(a, b, 2, 6, 3, 7);  // rows 4h + 2, 4h + 3
        }
    }
    for (int pair = 0; pair < 4; ++pair) {  // rows 2 pair, 2 pair + 1
        const v128_t left = fours[2 * pair];
        const v128_t right = fours[2 * pair + 1];
        v[2 * pair] = wasm_i64x2_shuffle(left, right, 0, 2);
        v[2 * pair + 1] = wasm_i64x2_shuffle(left, right, 1, 3);
    }
}

// Blocks start every 8 columns; the last one ends at the last column, over-
// lapping the one before, so that every block lies inside the field.
inline int BlockStart(int x, int columns) {
    return std::min(x, columns - Block);
}

template <Offsets form>
void BandOffsetsWasm(const Refraction& refraction, const QuarterTables& tables, int32_t rowStride,
                     Surface surface, int firstRow, int columns, const BandOffsets& offsets) {
    const v128_t stride =
        wasm_i16x8_splat(static_cast<int16_t>(form == Offsets::Near ? rowStride : PackedRow));
    const v128_t sixteenthsBelow =
        wasm_i16x8_splat(static_cast<int16_t>(refraction.sixteenthsBelow));
    for (int blockColumn = 0; blockColumn < columns; blockColumn += Block) {
        const int x = BlockStart(blockColumn, columns);
        v128_t block[Block];
        for (int j = 0; j < Block; ++j) {
            block[j] = ColumnOffsets(tables, sixteenthsBelow, stride, surface, firstRow, x + j,
                                     form == Offsets::Near ? x + j : 0);
        }
        TransposeBlock(block);
        for (int row = 0; row < Band; ++row) {
            wasm_v128_store(&offsets[row][x], block[row]);
        }
    }
}

// Whether the 8 offsets from x on are those of unshifted pixels.
template <Offsets form>
inline bool Unshifted(const int16_t* offsets, int x) {
    if constexpr (form == Offsets::Packed) {
        return !wasm_v128_any_true(wasm_v128_load(offsets + x));
    }
    const v128_t unshifted = wasm_i16x8_add(wasm_i16x8_splat(static_cast<int16_t>(x)),
                                            wasm_i16x8_make(0, 1, 2, 3, 4, 5, 6, 7));
    return wasm_i16x8_all_true(wasm_i16x8_eq(wasm_v128_load(offsets + x), unshifted));
}

// The sample of pixel x from packed offset p: the row shift is (p + 128) >> 8,
// and the sample lies p plus the row shift times (stride - 256) from pixel x.
inline std::ptrdiff_t UnpackedOffset(int16_t p, int x, int32_t stride) {
    const int row = (p + 128) >> 8;
    return x + p + static_cast<std::ptrdiff_t>(row) * (stride - PackedRow);
}

// The samples of one or three planes, row by row, at the same offsets.
template <Offsets form, std::size_t planeCount>
struct Samples {
    std::array<const TDIB*, planeCount> picture;
    std::array<TDIB*, planeCount> target;
    std::array<const uint8_t*, planeCount> origin;
    int32_t stride;
    std::array<const uint8_t*, planeCount> sourceRow{};
    std::array<uint8_t*, planeCount> out{};

    void Row(int y) {
        for (std::size_t c = 0; c < planeCount; ++c) {
            sourceRow[c] = origin[c] + static_cast<std::ptrdiff_t>(y) * stride;
            out[c] = target[c]->ScanLine(y);
        }
    }

    void SampleBlock(const int16_t* offsets, int x) const {
        if (Unshifted<form>(offsets, x)) {
            for (std::size_t c = 0; c < planeCount; ++c) {
                wasm_v128_store64_lane(out[c] + x, wasm_v128_load64_zero(sourceRow[c] + x), 0);
            }
            return;
        }
        for (std::size_t c = 0; c < planeCount; ++c) {
            // Locals, not the members: a byte store may alias a member.
            uint8_t* const to = out[c];
            const uint8_t* const from = sourceRow[c];
            if constexpr (form == Offsets::Packed) {
                for (int k = x; k < x + Block; ++k) {
                    to[k] = from[UnpackedOffset(offsets[k], k, stride)];
                }
            } else {
                for (int k = x; k < x + Block; ++k) {
                    to[k] = from[offsets[k]];
                }
            }
        }
    }

    void Pixel(const Refraction& refraction, int x, int y) const {
        const RefractedPosition at = RefractedSource(refraction, x, y);
        for (std::size_t c = 0; c < planeCount; ++c) {
            out[c][x] = picture[c]->Pixel(at.u, at.v);
        }
    }
};

// Every pixel of a target of the given size. The field's last column and row
// have neighbours outside it, and a target narrower than a block or a field
// shorter than a band has no block to draw: those pixels take the rule.
template <Offsets form, std::size_t planeCount>
void RenderSamples(Samples<form, planeCount>& samples, int targetWidth, int targetHeight,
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
        BandOffsetsWasm<form>(refraction, tables, samples.stride, surface, firstRow, blockColumns,
                              offsets);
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

template <Offsets form, std::size_t planeCount>
void RenderPlanes(const std::array<const TDIB*, planeCount>& picture,
                  const std::array<TDIB*, planeCount>& target,
                  const std::array<const uint8_t*, planeCount>& origin, int32_t stride,
                  const Refraction& refraction) {
    Samples<form, planeCount> samples{picture, target, origin, stride};
    RenderSamples(samples, target[0]->Width(), target[0]->Height(), refraction);
}

// Draws the planes with the offsets that fit the field; false where none do.
template <std::size_t planeCount>
bool RenderPlanesFitting(const std::array<const TDIB*, planeCount>& picture,
                         const std::array<TDIB*, planeCount>& target,
                         std::array<BorderedCopy, planeCount>& copies,
                         const Refraction& refraction) {
    const std::optional<Offsets> offsets = OffsetsFor(refraction, HeightField.Columns());
    if (!offsets) {
        return false;
    }
    std::array<const uint8_t*, planeCount> origin{};
    for (std::size_t c = 0; c < planeCount; ++c) {
        origin[c] = copies[c].Update(*picture[c], refraction.largestShift);
    }
    const int32_t stride = BorderedCopy::Stride(refraction.largestShift);
    if (*offsets == Offsets::Near) {
        RenderPlanes<Offsets::Near>(picture, target, origin, stride, refraction);
    } else {
        RenderPlanes<Offsets::Packed>(picture, target, origin, stride, refraction);
    }
    return true;
}

}  // namespace

bool RenderWaterWasm(const TDIB& picture, TDIB& target, const Refraction& refraction) {
    thread_local std::array<BorderedCopy, 1> copy;
    return RenderPlanesFitting<1>({&picture}, {&target}, copy, refraction);
}

bool RenderWaterWasm(const ColourPlanes& picture, ColourPlanes& target,
                     const Refraction& refraction) {
    thread_local std::array<BorderedCopy, ChannelCount> copies;
    std::array<const TDIB*, ChannelCount> pictures{};
    std::array<TDIB*, ChannelCount> targets{};
    for (std::size_t c = 0; c < ChannelCount; ++c) {
        pictures[c] = &picture.planes[c];
        targets[c] = &target.planes[c];
    }
    return RenderPlanesFitting<ChannelCount>(pictures, targets, copies, refraction);
}
