// The turning effects' drawing step for processors with AVX2.
//
// Eight pixels of a row at a time. The turn is worked out in doubles, four to
// a vector, with every product and sum rounded on its own as the plain form
// does (the build forbids fused multiply-adds), so the truncated positions
// are the same; for the swirls each pixel's sine and cosine are gathered from
// widened copies of the tables. The picture is copied top-down with three
// spare bytes so that a 4-byte gather may fetch any of its pixels, and lanes
// outside the picture are not read but decayed with a saturating subtraction.
// The tests draw whole runs of every rule in both forms, at the picture's size
// and at widths leaving every remainder of eight, against a per-pixel
// reference.

#include "effects/TurnedFrameDrawerAvx2.h"

#include <immintrin.h>

#include <cstring>
#include <vector>

#include "core/Avx2Target.h"
#include "core/LookupTables.h"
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
    thread_local std::vector<uint8_t> rows;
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

// Eight pixels of a row at a time: four doubles per vector for the turn, as
// the scalar form rounds them, then eight 32-bit lanes for the positions.
}  // namespace

template <bool sameAngle>
VORLUME_AVX2 void DrawTurnFrameAvx2(const TurnFrame& f, TDIB& target) {
    WidenedTables tables;
    for (int k = 0; k < AngleSteps; ++k) {
        tables.sine[k] = static_cast<double>(SinTable[k]);
        tables.cosine[k] = static_cast<double>(CosTable[k]);
    }
    const auto* picture = reinterpret_cast<const int*>(TopDownPicture(f));

    const __m256d frameTurn = _mm256_set1_pd(f.frameTurn);
    const __m128i upright = _mm_set1_epi32(UprightAngleIndex);
    const __m128i angleMask = _mm_set1_epi32(AngleMask);
    const __m256d firstLanes = _mm256_setr_pd(0, 1, 2, 3);
    const __m256d secondLanes = _mm256_setr_pd(4, 5, 6, 7);
    const __m256i cx = _mm256_set1_epi32(f.cx);
    const __m256i cy = _mm256_set1_epi32(f.cy);
    const __m256i lastColumn = _mm256_set1_epi32(f.width - 1);
    const __m256i lastRow = _mm256_set1_epi32(f.height - 1);
    const __m256i stride = _mm256_set1_epi32(static_cast<int32_t>(f.stride));
    const __m128i decayStep = _mm_set1_epi8(static_cast<char>(f.decayStep));
    const __m256d s = _mm256_set1_pd(tables.sine[f.sameAngleIndex]);
    const __m256d c = _mm256_set1_pd(tables.cosine[f.sameAngleIndex]);

    for (int32_t y = 0; y < f.height; ++y) {
        uint8_t* row = target.ScanLine(y);
        const __m256d dy = _mm256_set1_pd(static_cast<double>(y - f.cy));
        const double* factors =
            sameAngle ? nullptr : f.factors + static_cast<std::ptrdiff_t>(y) * f.width;
        int32_t x = 0;
        for (; x + 8 <= f.width; x += 8) {
            const __m256d dx = _mm256_set1_pd(static_cast<double>(x - f.cx));
            const __m256d dx0 = _mm256_add_pd(dx, firstLanes);  // small integers: exact
            const __m256d dx1 = _mm256_add_pd(dx, secondLanes);
            __m256d s0 = s;
            __m256d s1 = s;
            __m256d c0 = c;
            __m256d c1 = c;
            if constexpr (!sameAngle) {
                __m128i k0 =
                    _mm256_cvttpd_epi32(_mm256_mul_pd(frameTurn, _mm256_loadu_pd(factors + x)));
                __m128i k1 =
                    _mm256_cvttpd_epi32(_mm256_mul_pd(frameTurn, _mm256_loadu_pd(factors + x + 4)));
                k0 = _mm_and_si128(_mm_add_epi32(k0, upright), angleMask);
                k1 = _mm_and_si128(_mm_add_epi32(k1, upright), angleMask);
                s0 = GatherDoubles(tables.sine, k0);
                s1 = GatherDoubles(tables.sine, k1);
                c0 = GatherDoubles(tables.cosine, k0);
                c1 = GatherDoubles(tables.cosine, k1);
            }
            // u = trunc(dx s + dy c), v = trunc(dx c - dy s), each product and
            // sum rounded on its own as in TurnedSourceOf.
            const __m128i u0 =
                _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(dx0, s0), _mm256_mul_pd(dy, c0)));
            const __m128i u1 =
                _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(dx1, s1), _mm256_mul_pd(dy, c1)));
            const __m128i v0 =
                _mm256_cvttpd_epi32(_mm256_sub_pd(_mm256_mul_pd(dx0, c0), _mm256_mul_pd(dy, s0)));
            const __m128i v1 =
                _mm256_cvttpd_epi32(_mm256_sub_pd(_mm256_mul_pd(dx1, c1), _mm256_mul_pd(dy, s1)));
            const __m256i q = _mm256_sub_epi32(cx, _mm256_set_m128i(u1, u0));
            const __m256i r = _mm256_add_epi32(cy, _mm256_set_m128i(v1, v0));
            // 0 <= q < W and 0 <= r < H as unsigned comparisons: negative
            // values become large.
            const __m256i inside =
                _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_min_epu32(q, lastColumn), q),
                                 _mm256_cmpeq_epi32(_mm256_min_epu32(r, lastRow), r));
            const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(r, stride), q);
            // Lanes outside the picture are not read.
            const __m256i samples =
                _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), picture, at, inside, 1);
            // DarkenPixel is an unsigned subtraction that stops at 0.
            const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x));
            const __m128i pixels =
                _mm_blendv_epi8(_mm_subs_epu8(old, decayStep), LowBytes(samples), LowBytes(inside));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(row + x), pixels);
        }
        for (; x < f.width; ++x) {
            row[x] = TurnedPixel(f, x, y, row[x]);
        }
    }
}

template void DrawTurnFrameAvx2<true>(const TurnFrame& f, TDIB& target);
template void DrawTurnFrameAvx2<false>(const TurnFrame& f, TDIB& target);
