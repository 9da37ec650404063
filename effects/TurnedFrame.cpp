#include "effects/TurnedFrame.h"

#include <cstring>
#include <string>

#include "effects/ImageChecks.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

uint8_t DecayStepOf(AngleRule rule) {
    return rule == AngleRule::Rotate ? RotateDecayStep : SwirlDecayStep;
}

void RequireTurnableImages(const TDIB& picture, const TDIB& target) {
    if (&picture == &target) {
        throw EDIBError("The working image cannot be the picture it is drawn from");
    }
    RequireSameGeometry(picture, "picture", target, "working image");
}

namespace {

// k for a swirl pixel: its factor times 8i, truncated, turned from upright.
int32_t SwirlAngleIndex(double frameTurn, double factor) {
    return (static_cast<int32_t>(frameTurn * factor) + UprightAngleIndex) & AngleMask;
}

// Everything a frame's pixels share.
struct TurnFrame {
    int32_t width;
    int32_t height;
    int32_t cx;
    int32_t cy;
    uint8_t decayStep;
    // "rotate": the one k of the frame; the swirls: nullptr and k per pixel.
    int32_t sameAngleIndex;
    const double* factors;  // y x width + x
    double frameTurn;       // 8i
    // Picture row r begins (height - 1 - r) x stride bytes after the block start.
    const uint8_t* pictureBlock;
    std::ptrdiff_t stride;
};

int32_t AngleIndexAt(const TurnFrame& f, int32_t x, int32_t y) {
    return f.factors == nullptr ? f.sameAngleIndex
                                : SwirlAngleIndex(f.frameTurn, f.factors[y * f.width + x]);
}

uint8_t TurnedPixel(const TurnFrame& f, int32_t x, int32_t y, uint8_t old) {
    const TurnedSource source =
        TurnedSourceOf(AngleIndexAt(f, x, y), x - f.cx, y - f.cy, f.cx, f.cy);
    if (source.q >= 0 && source.q < f.width && source.r >= 0 && source.r < f.height) {
        return f.pictureBlock[(f.height - 1 - source.r) * f.stride + source.q];
    }
    return DarkenPixel(old, f.decayStep);
}

void DrawPortable(const TurnFrame& f, TDIB& target) {
    for (int32_t y = 0; y < f.height; ++y) {
        uint8_t* row = target.ScanLine(y);
        for (int32_t x = 0; x < f.width; ++x) row[x] = TurnedPixel(f, x, y, row[x]);
    }
}

#if defined(__x86_64__)

// The widened tables, so that a gather fetches sines and cosines as doubles.
struct WidenedTables {
    double sine[AngleSteps];
    double cosine[AngleSteps];
};

// The picture with top-down rows and three bytes to spare after its last, so
// that a 4-byte gather may read any of its pixels.
const uint8_t* TopDownPicture(const TurnFrame& f) {
    thread_local std::vector<uint8_t> rows;
    rows.resize(static_cast<std::size_t>(f.height) * f.stride + 3);
    for (int32_t r = 0; r < f.height; ++r) {
        std::memcpy(rows.data() + r * f.stride, f.pictureBlock + (f.height - 1 - r) * f.stride,
                    static_cast<std::size_t>(f.stride));
    }
    return rows.data();
}

// The low byte of each 32-bit lane, as eight bytes.
__attribute__((target("avx2"))) inline __m128i LowBytes(__m256i lanes) {
    const __m256i lowBytes =
        _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i firstWords = _mm256_setr_epi32(0, 4, 0, 0, 0, 0, 0, 0);
    return _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(lanes, lowBytes), firstWords));
}

// Four table entries, by four indices. (The masked form with every lane on,
// because GCC 12 warns about the unmasked one's undefined start value.)
__attribute__((target("avx2"))) inline __m256d GatherDoubles(const double* table, __m128i index) {
    const __m256d everyLane = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    return _mm256_mask_i32gather_pd(_mm256_setzero_pd(), table, index, everyLane, 8);
}

// Eight pixels of a row at a time: four doubles per vector for the turn, as
// the scalar form rounds them, then eight 32-bit lanes for the positions.
template <bool sameAngle>
__attribute__((target("avx2"))) void DrawAvx2(const TurnFrame& f, TDIB& target) {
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
        for (; x < f.width; ++x) row[x] = TurnedPixel(f, x, y, row[x]);
    }
}

#endif

}  // namespace

TurnedFrameDrawer::TurnedFrameDrawer(AngleRule rule, const TDIB& picture)
    : rule_(rule),
      picture_(&picture),
      width_(picture.Width()),
      height_(picture.Height()),
      decayStep_(DecayStepOf(rule)) {
    RequireImageNotEmpty(picture, "picture");
    if (rule_ == AngleRule::Rotate) return;

    const int32_t cx = width_ / 2;
    const int32_t cy = height_ / 2;
    const double radius =
        rule_ == AngleRule::Distort ? DistortRadius(cx, cy) : Distort2Radius(cx, cy);
    turnFactor_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    double* factor = turnFactor_.data();
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            *factor++ =
                rule_ == AngleRule::Distort
                    ? static_cast<double>(SinTable[DistortRing(DistortRho(x - cx, y - cy, radius))])
                    : Distort2Tau(x - cx, y - cy, radius);
        }
    }
}

int32_t TurnedFrameDrawer::AngleIndex(int i, int x, int y) const {
    if (rule_ == AngleRule::Rotate) return RotateAngleIndex(i) & AngleMask;
    const auto frameTurn = static_cast<double>(AngleEntriesPerFrame * i);
    return SwirlAngleIndex(frameTurn, turnFactor_[static_cast<std::size_t>(y) * width_ + x]);
}

void TurnedFrameDrawer::Draw(int i, TDIB& target) const {
    Draw(i, target, BestCodeForm());
}

void TurnedFrameDrawer::Draw(int i, TDIB& target, CodeForm form) const {
    const TDIB& picture = *picture_;
    if (picture.Width() != width_ || picture.Height() != height_) {
        throw EDIBError("The picture is " + std::to_string(picture.Width()) + " x " +
                        std::to_string(picture.Height()) + ", not the " + std::to_string(width_) +
                        " x " + std::to_string(height_) + " it was when the run began");
    }
    RequireTurnableImages(picture, target);
    const bool rotate = rule_ == AngleRule::Rotate;
    const TurnFrame frame{width_,
                          height_,
                          width_ / 2,
                          height_ / 2,
                          decayStep_,
                          rotate ? RotateAngleIndex(i) & AngleMask : UprightAngleIndex,
                          rotate ? nullptr : turnFactor_.data(),
                          static_cast<double>(AngleEntriesPerFrame * i),
                          picture.ScanLine(height_ - 1),
                          static_cast<std::ptrdiff_t>(picture.WidthBytes())};
#if defined(__x86_64__)
    if (form == CodeForm::Avx2) {
        if (rotate) {
            DrawAvx2<true>(frame, target);
        } else {
            DrawAvx2<false>(frame, target);
        }
        return;
    }
#endif
    DrawPortable(frame, target);
}
