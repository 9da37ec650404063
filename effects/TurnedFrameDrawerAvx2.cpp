// The turning effects' drawing step for processors with AVX2.
//
// Eight pixels of a row at a time. The turn is worked out in doubles, four to
// a vector, with every product and sum rounded on its own as the plain form
// does (the build forbids fused multiply-adds), so the truncated positions
// are the same; for the swirls each pixel's sine and cosine are gathered from
// widened copies of the tables. The picture is copied top-down with three
// spare bytes so that a 4-byte gather may fetch any of its pixels, and lanes
// outside the picture are not read but decayed with a saturating subtraction.
// A colour frame's planes are interleaved into one copy of 32-bit pixels, so
// that one gather fetches all three channels of eight pixels (three gathers
// straight from the planes, with no copy, measured up to twice as slow). The
// copies are kept while the picture keeps its generation and size, and made
// anew when it changes. A turn walks the picture across its rows, which the
// processor's prefetching does not foresee, so a colour frame's gathers missed
// the cache at nearly every line of its four times larger copy: each row's
// sources are now worked out a few rows before it is drawn and their lines
// prefetched, which halved the colour frames at 1920 x 1080 (the grey frames
// measured no faster so). "distort" gathers by each pixel's ring j from tables
// of the frame's sine and cosine per ring. The tests draw whole runs of every
// rule in both forms, at the picture's size and at widths leaving every
// remainder of eight, against a per-pixel reference, and every channel of
// colour frames against the plain grey frame of its plane.

#include "effects/TurnedFrameDrawerAvx2.h"

#include <immintrin.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "core/Avx2Target.h"
#include "core/ChannelBytesAvx2.h"
#include "core/LookupTables.h"
#include "core/WidenPixels.h"
#include "effects/KeptPictureCopy.h"
#include "effects/TurnedPixel.h"

namespace {

// The widened tables, so that a gather fetches sines and cosines as doubles.
struct WidenedTables {
    double sine[AngleSteps];
    double cosine[AngleSteps];
};

// The picture with top-down rows and three bytes to spare after its last, so
// that a 4-byte gather may read any of its pixels.
VORLUME_AVX2 const uint8_t* TopDownPicture(const TurnFrame& f) {
    thread_local KeptPictureCopy<uint8_t> kept;
    if (!kept.Stale(f, PlaneGenerationSet{f.pictureGeneration, 0, 0})) {
        return kept.pixels.data();
    }
    std::vector<uint8_t>& rows = kept.pixels;
    rows.resize(static_cast<std::size_t>(f.height) * f.stride + 3);
    for (int32_t r = 0; r < f.height; ++r) {
        std::memcpy(rows.data() + r * f.stride, f.pictureBlock + (f.height - 1 - r) * f.stride,
                    static_cast<std::size_t>(f.stride));
    }
    return rows.data();
}

// The low byte of each 32-bit lane, as eight bytes.
VORLUME_AVX2 __m128i LowBytes(__m256i lanes) {
    const __m256i lowBytes =
        _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i firstWords = _mm256_setr_epi32(0, 4, 0, 0, 0, 0, 0, 0);
    return _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(lanes, lowBytes), firstWords));
}

// Four table entries, by four indices. (The masked form with every lane on,
// because GCC 12 warns about the unmasked one's undefined start value.)
VORLUME_AVX2 __m256d GatherDoubles(const double* table, __m128i index) {
    const __m256d everyLane = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    return _mm256_mask_i32gather_pd(_mm256_setzero_pd(), table, index, everyLane, 8);
}

// The colour picture with top-down rows of 32-bit pixels 0xFFrrggbb.
VORLUME_AVX2 const int* InterleavedPicture(const TurnFrame& f, const PlaneBlocks& planes,
                                           const PlaneGenerationSet& generations) {
    thread_local KeptPictureCopy<uint32_t> kept;
    std::vector<uint32_t>& pixels = kept.pixels;
    if (kept.Stale(f, generations)) {
        pixels.resize(static_cast<std::size_t>(f.height) * f.width);
        for (int32_t r = 0; r < f.height; ++r) {
            const std::ptrdiff_t from = (f.height - 1 - r) * f.stride;
            WidenColourRow(planes[0] + from, planes[1] + from, planes[2] + from,
                           pixels.data() + static_cast<std::ptrdiff_t>(r) * f.width,
                           static_cast<std::size_t>(f.width));
        }
    }
    return reinterpret_cast<const int*>(pixels.data());
}

// What every eight pixels of a frame share.
struct TurnConstants {
    WidenedTables tables;
    WidenedTables ofRing;  // "distort": by ring j, the entries of the ring's k
    __m256d frameTurn;
    __m128i upright;
    __m128i angleMask;
    __m256d firstLanes;
    __m256d secondLanes;
    __m256i cx;
    __m256i cy;
    __m256i lastColumn;
    __m256i lastRow;
    __m256d s;
    __m256d c;
};

VORLUME_AVX2 void Prepare(const TurnFrame& f, TurnConstants& k) {
    for (int n = 0; n < AngleSteps; ++n) {
        k.tables.sine[n] = static_cast<double>(SinTable[n]);
        k.tables.cosine[n] = static_cast<double>(CosTable[n]);
    }
    if (f.rings != nullptr) {
        for (int j = 0; j < AngleSteps; ++j) {
            k.ofRing.sine[j] = k.tables.sine[f.ringAngleIndex[j]];
            k.ofRing.cosine[j] = k.tables.cosine[f.ringAngleIndex[j]];
        }
    }
    k.frameTurn = _mm256_set1_pd(f.frameTurn);
    k.upright = _mm_set1_epi32(UprightAngleIndex);
    k.angleMask = _mm_set1_epi32(AngleMask);
    k.firstLanes = _mm256_setr_pd(0, 1, 2, 3);
    k.secondLanes = _mm256_setr_pd(4, 5, 6, 7);
    k.cx = _mm256_set1_epi32(f.cx);
    k.cy = _mm256_set1_epi32(f.cy);
    k.lastColumn = _mm256_set1_epi32(f.width - 1);
    k.lastRow = _mm256_set1_epi32(f.height - 1);
    k.s = _mm256_set1_pd(k.tables.sine[f.sameAngleIndex]);
    k.c = _mm256_set1_pd(k.tables.cosine[f.sameAngleIndex]);
}

// Picture column q and row r that eight pixels show, and which of them lie
// inside the picture (all bits set) and are read rather than decayed.
struct EightSources {
    __m256i q;
    __m256i r;
    __m256i inside;
};

// The positions of eight pixels whose dx, dy and sines and cosines are given.
VORLUME_AVX2 inline EightSources TurnedEight(const TurnConstants& k, __m256d dy, __m256d dx0,
                                             __m256d dx1, __m256d s0, __m256d s1, __m256d c0,
                                             __m256d c1) {
    // u = trunc(dx s + dy c), v = trunc(dx c - dy s), each product and sum
    // rounded on its own as in TurnedSourceOf.
    const __m128i u0 =
        _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(dx0, s0), _mm256_mul_pd(dy, c0)));
    const __m128i u1 =
        _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(dx1, s1), _mm256_mul_pd(dy, c1)));
    const __m128i v0 =
        _mm256_cvttpd_epi32(_mm256_sub_pd(_mm256_mul_pd(dx0, c0), _mm256_mul_pd(dy, s0)));
    const __m128i v1 =
        _mm256_cvttpd_epi32(_mm256_sub_pd(_mm256_mul_pd(dx1, c1), _mm256_mul_pd(dy, s1)));
    const __m256i q = _mm256_sub_epi32(k.cx, _mm256_set_m128i(u1, u0));
    const __m256i r = _mm256_add_epi32(k.cy, _mm256_set_m128i(v1, v0));
    // 0 <= q < W and 0 <= r < H as unsigned comparisons: negative values
    // become large.
    const __m256i inside =
        _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_min_epu32(q, k.lastColumn), q),
                         _mm256_cmpeq_epi32(_mm256_min_epu32(r, k.lastRow), r));
    return {q, r, inside};
}

// Where the k of a frame's pixels comes from: the frame ("rotate"), the
// frame's k of each ring ("distort") or each pixel's factor ("distort2").
enum class AngleFrom { Frame, Ring, Factor };

// Pixels x to x + 7 of the row whose dy and rings or factors (none for
// "rotate") are given: four doubles per vector for the turn, as the scalar
// form rounds them, then eight 32-bit lanes for the positions.
template <AngleFrom from>
VORLUME_AVX2 inline EightSources TurnEight(const TurnConstants& k, __m256d dy,
                                           const uint16_t* rings, const double* factors, int32_t x,
                                           int32_t cx) {
    const __m256d dx = _mm256_set1_pd(static_cast<double>(x - cx));
    const __m256d dx0 = _mm256_add_pd(dx, k.firstLanes);  // small integers: exact
    const __m256d dx1 = _mm256_add_pd(dx, k.secondLanes);
    __m256d s0 = k.s;
    __m256d s1 = k.s;
    __m256d c0 = k.c;
    __m256d c1 = k.c;
    if constexpr (from == AngleFrom::Ring) {
        const __m256i j =
            _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rings + x)));
        const __m128i j0 = _mm256_castsi256_si128(j);
        const __m128i j1 = _mm256_extracti128_si256(j, 1);
        s0 = GatherDoubles(k.ofRing.sine, j0);
        s1 = GatherDoubles(k.ofRing.sine, j1);
        c0 = GatherDoubles(k.ofRing.cosine, j0);
        c1 = GatherDoubles(k.ofRing.cosine, j1);
    } else if constexpr (from == AngleFrom::Factor) {
        __m128i k0 = _mm256_cvttpd_epi32(_mm256_mul_pd(k.frameTurn, _mm256_loadu_pd(factors + x)));
        __m128i k1 =
            _mm256_cvttpd_epi32(_mm256_mul_pd(k.frameTurn, _mm256_loadu_pd(factors + x + 4)));
        k0 = _mm_and_si128(_mm_add_epi32(k0, k.upright), k.angleMask);
        k1 = _mm_and_si128(_mm_add_epi32(k1, k.upright), k.angleMask);
        s0 = GatherDoubles(k.tables.sine, k0);
        s1 = GatherDoubles(k.tables.sine, k1);
        c0 = GatherDoubles(k.tables.cosine, k0);
        c1 = GatherDoubles(k.tables.cosine, k1);
    }
    return TurnedEight(k, dy, dx0, dx1, s0, s1, c0, c1);
}

// DarkenPixel is an unsigned subtraction that stops at 0: eight pixels of a
// row, each decayed or replaced by its sample.
VORLUME_AVX2 inline void StoreEight(uint8_t* row, __m128i decayStep, __m128i samples,
                                    __m128i inside) {
    const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(row),
                     _mm_blendv_epi8(_mm_subs_epu8(old, decayStep), samples, inside));
}

VORLUME_AVX2 inline const double* RowFactors(const TurnFrame& f, int32_t y) {
    return f.factors == nullptr ? nullptr : f.factors + static_cast<std::ptrdiff_t>(y) * f.width;
}

VORLUME_AVX2 inline const uint16_t* RowRings(const TurnFrame& f, int32_t y) {
    return f.rings == nullptr ? nullptr : f.rings + static_cast<std::ptrdiff_t>(y) * f.width;
}

// A colour frame works out the sources of a row this many rows before it is
// drawn, and asks for their cache lines then.
constexpr int32_t RowsAhead = 4;

// Each whole eight of a row's pixels: the offset of its source in the copy
// (r x rowPixels + q), or -1 where it decays.
struct SourceRows {
    int32_t width = 0;  // offsets per row: the row's whole eights
    std::vector<int32_t> offsets;

    int32_t* Row(int32_t y) {
        return offsets.data() + static_cast<std::ptrdiff_t>(y % (RowsAhead + 1)) * width;
    }
};

// Works out row y's source offsets into rows and asks for the cache lines of
// every other one in a copy of pixelBytes-byte pixels (neighbours' sources
// mostly share a line, and asking for all of them measured slower).
template <AngleFrom from>
VORLUME_AVX2 void PlanRow(const TurnConstants& k, const TurnFrame& f, int32_t y, __m256i rowPixels,
                          const char* picture, int32_t pixelBytes, SourceRows& rows) {
    const __m256d dy = _mm256_set1_pd(static_cast<double>(y - f.cy));
    const double* factors = RowFactors(f, y);
    const uint16_t* rings = RowRings(f, y);
    int32_t* out = rows.Row(y);
    for (int32_t x = 0; x + 8 <= f.width; x += 8) {
        const EightSources p = TurnEight<from>(k, dy, rings, factors, x, f.cx);
        const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(p.r, rowPixels), p.q);
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + x),
            _mm256_or_si256(at, _mm256_andnot_si256(p.inside, _mm256_set1_epi32(-1))));
        for (int32_t lane = 0; lane < 8; lane += 2) {
            _mm_prefetch(picture + static_cast<std::ptrdiff_t>(out[x + lane]) * pixelBytes,
                         _MM_HINT_T0);
        }
    }
}

// Ready to draw row y: on the first row, the first RowsAhead rows planned;
// then the row RowsAhead below y. Returns row y's offsets.
template <AngleFrom from>
VORLUME_AVX2 inline const int32_t* PlanAhead(const TurnConstants& k, const TurnFrame& f, int32_t y,
                                             __m256i rowPixels, const char* picture,
                                             int32_t pixelBytes, SourceRows& rows) {
    if (y == 0) {
        rows.width = f.width;
        rows.offsets.resize(static_cast<std::size_t>(RowsAhead + 1) * f.width);
        for (int32_t first = 0; first < RowsAhead && first < f.height; ++first) {
            PlanRow<from>(k, f, first, rowPixels, picture, pixelBytes, rows);
        }
    }
    if (y + RowsAhead < f.height) {
        PlanRow<from>(k, f, y + RowsAhead, rowPixels, picture, pixelBytes, rows);
    }
    return rows.Row(y);
}

// Eight offsets of a planned row, and which of them are read (all bits set).
VORLUME_AVX2 inline __m256i InsideOf(__m256i at) {
    return _mm256_cmpgt_epi32(at, _mm256_set1_epi32(-1));
}

template <AngleFrom from>
VORLUME_AVX2 void DrawGrey(const TurnFrame& f, TDIB& target) {
    TurnConstants k;
    Prepare(f, k);
    const auto* picture = reinterpret_cast<const int*>(TopDownPicture(f));
    const __m256i stride = _mm256_set1_epi32(static_cast<int32_t>(f.stride));
    const __m128i decayStep = _mm_set1_epi8(static_cast<char>(f.decayStep));

    // Drawn as the rows are worked out: the grey copy's lines are fewer, and
    // planning ahead to prefetch them measured no faster.
    for (int32_t y = 0; y < f.height; ++y) {
        uint8_t* row = target.ScanLine(y);
        const __m256d dy = _mm256_set1_pd(static_cast<double>(y - f.cy));
        const double* factors = RowFactors(f, y);
        const uint16_t* rings = RowRings(f, y);
        int32_t x = 0;
        for (; x + 8 <= f.width; x += 8) {
            const EightSources p = TurnEight<from>(k, dy, rings, factors, x, f.cx);
            const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(p.r, stride), p.q);
            // Lanes outside the picture are not read.
            const __m256i samples =
                _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), picture, at, p.inside, 1);
            StoreEight(row + x, decayStep, LowBytes(samples), LowBytes(p.inside));
        }
        for (; x < f.width; ++x) {
            row[x] = TurnedPixel(f, x, y, row[x]);
        }
    }
}

template <AngleFrom from>
VORLUME_AVX2 void DrawColour(const TurnFrame& f, const PlaneBlocks& planes,
                             const PlaneGenerationSet& generations, ColourPlanes& target) {
    TurnConstants k;
    Prepare(f, k);
    const int* picture = InterleavedPicture(f, planes, generations);
    const __m256i width = _mm256_set1_epi32(f.width);
    const __m128i decayStep = _mm_set1_epi8(static_cast<char>(f.decayStep));

    thread_local SourceRows planned;
    for (int32_t y = 0; y < f.height; ++y) {
        const int32_t* offsets =
            PlanAhead<from>(k, f, y, width, reinterpret_cast<const char*>(picture), 4, planned);
        {
            uint8_t* red = target[Channel::Red].ScanLine(y);
            uint8_t* green = target[Channel::Green].ScanLine(y);
            uint8_t* blue = target[Channel::Blue].ScanLine(y);
            int32_t x = 0;
            for (; x + 8 <= f.width; x += 8) {
                const __m256i at =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + x));
                const __m256i insideLanes = InsideOf(at);
                // Lanes outside the picture are not read.
                const __m256i samples = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), picture,
                                                                    at, insideLanes, 4);
                const __m256i channels = ChannelBytes(samples);
                const __m128i redGreen = _mm256_castsi256_si128(channels);
                const __m128i inside = LowBytes(insideLanes);
                StoreEight(red + x, decayStep, redGreen, inside);
                StoreEight(green + x, decayStep, _mm_unpackhi_epi64(redGreen, redGreen), inside);
                StoreEight(blue + x, decayStep, _mm256_extracti128_si256(channels, 1), inside);
            }
            for (; x < f.width; ++x) {
                const std::ptrdiff_t at = TurnedSourceOffset(f, x, y);
                red[x] = TurnedPixel(f, planes[0], at, red[x]);
                green[x] = TurnedPixel(f, planes[1], at, green[x]);
                blue[x] = TurnedPixel(f, planes[2], at, blue[x]);
            }
        }
    }
}

}  // namespace

template <bool sameAngle>
VORLUME_AVX2 void DrawTurnFrameAvx2(const TurnFrame& f, TDIB& target) {
    if (sameAngle) {
        DrawGrey<AngleFrom::Frame>(f, target);
    } else if (f.rings != nullptr) {
        DrawGrey<AngleFrom::Ring>(f, target);
    } else {
        DrawGrey<AngleFrom::Factor>(f, target);
    }
}

template <bool sameAngle>
VORLUME_AVX2 void DrawTurnFrameAvx2(const TurnFrame& f, const PlaneBlocks& planes,
                                    const PlaneGenerationSet& generations, ColourPlanes& target) {
    if (sameAngle) {
        DrawColour<AngleFrom::Frame>(f, planes, generations, target);
    } else if (f.rings != nullptr) {
        DrawColour<AngleFrom::Ring>(f, planes, generations, target);
    } else {
        DrawColour<AngleFrom::Factor>(f, planes, generations, target);
    }
}

template void DrawTurnFrameAvx2<true>(const TurnFrame& f, TDIB& target);
template void DrawTurnFrameAvx2<false>(const TurnFrame& f, TDIB& target);
template void DrawTurnFrameAvx2<true>(const TurnFrame& f, const PlaneBlocks& planes,
                                      const PlaneGenerationSet& generations, ColourPlanes& target);
template void DrawTurnFrameAvx2<false>(const TurnFrame& f, const PlaneBlocks& planes,
                                       const PlaneGenerationSet& generations, ColourPlanes& target);
