// The wave step for AVX2. Each column's cells are adjacent, so sixteen of them
// are one vector and a neighbour's run is one load at a fixed offset. The sums
// are widened and added in pairs (interleave two runs, multiply-add with 1s:
// vpmaddwd), and division by 6 is a multiplication. While every height stays
// within +-2730, no sum of twelve leaves 16 bits and the twelve-neighbour step
// keeps its sums narrow. The tests run random, extreme and wrapping surfaces
// through this form and the plain one and compare both pages whole, and send
// every possible sum through each division.

#include "water/PropagateRipplesAvx2.h"

#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/Avx2Target.h"
#include "water/HeightField.h"
#include "water/MovedTiles.h"

namespace {

// A page of the field: [x] is column x.
using Page = HeightFieldPages::Page<int16_t>;

// A run of 16 cells is computed whole before it is stored, and nothing else is
// read from the page being written; so the last run of a column, which
// overlaps the one before it, is computed first from the untouched column and
// stored last, over cells already holding the same values. (The step over the
// moving tiles keeps its runs within a tile, in the same way.)
constexpr int Run = 16;

// The first row of the run that ends on the column's last updated row.
constexpr int LastRunStart(int rows, int border) {
    return rows - border - Run;
}

// The 32-bit sums of a run's cells 0-3 and 8-11 (low) and 4-7 and 12-15
// (high); the final pack, which works within 128-bit halves alike, puts them
// back in order.
struct Sums {
    __m256i low;
    __m256i high;
};

VORLUME_AVX2 inline __m256i LoadRun(const int16_t* cells) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells));
}

VORLUME_AVX2 inline Sums PairSums(const int16_t* a, const int16_t* b) {
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i runA = LoadRun(a);
    const __m256i runB = LoadRun(b);
    return {_mm256_madd_epi16(_mm256_unpacklo_epi16(runA, runB), ones),
            _mm256_madd_epi16(_mm256_unpackhi_epi16(runA, runB), ones)};
}

VORLUME_AVX2 inline Sums operator+(Sums a, Sums b) {
    return {_mm256_add_epi32(a.low, b.low), _mm256_add_epi32(a.high, b.high)};
}

// S / 6, truncated, for |S| <= 12 x 32768: S and S x (1/6 rounded up to
// single precision) are exact enough that truncating the product gives the
// integer quotient for every such S. Three instructions instead of a 64-bit
// multiply-high on even and odd lanes.
VORLUME_AVX2 inline __m256i SixthOf(__m256i sum) {
    const __m256 sixthRoundedUp = _mm256_set1_ps(0x1.555556p-3F);
    return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(sum), sixthRoundedUp));
}

// S / 2, truncated toward zero: add 1 to negative sums before the shift.
VORLUME_AVX2 inline __m256i HalfOf(__m256i sum) {
    return _mm256_srai_epi32(_mm256_add_epi32(sum, _mm256_srli_epi32(sum, 31)), 1);
}

// The older height subtracted with wrap-around, then the damping d - (d >> 4).
VORLUME_AVX2 inline __m256i DampedDifference(__m256i twiceMean, const int16_t* previous) {
    const __m256i d = _mm256_sub_epi16(twiceMean, LoadRun(previous));
    return _mm256_sub_epi16(d, _mm256_srai_epi16(d, 4));
}

// The low 16 bits of each quotient, back in cell order; then the rest of the step.
VORLUME_AVX2 inline __m256i NextHeights(__m256i low, __m256i high, const int16_t* previous) {
    const __m256i lowHalves = _mm256_set1_epi32(0xFFFF);
    const __m256i twiceMean =
        _mm256_packus_epi32(_mm256_and_si256(low, lowHalves), _mm256_and_si256(high, lowHalves));
    return DampedDifference(twiceMean, previous);
}

VORLUME_AVX2 inline __m256i TwelveRun(const Page& now, const Page& next, int x, int y) {
    const int16_t* l2 = &now[x - 2][y];
    const int16_t* l1 = &now[x - 1][y];
    const int16_t* c = &now[x][y];
    const int16_t* r1 = &now[x + 1][y];
    const int16_t* r2 = &now[x + 2][y];
    const Sums sum = PairSums(l2, r2) + PairSums(l1, r1) + PairSums(c - 1, c + 1) +
                     PairSums(c - 2, c + 2) + PairSums(l1 - 1, r1 - 1) + PairSums(l1 + 1, r1 + 1);
    return NextHeights(SixthOf(sum.low), SixthOf(sum.high), &next[x][y]);
}

// While no height of the page lies beyond +-2730, no sum of twelve leaves
// 16 bits (12 x 2730 = 32760), so the sums need no widening. Rain and the
// mouse keep far below that; a page with a larger height takes the path above.
constexpr int NarrowHeightLimit = INT16_MAX / 12;

VORLUME_AVX2 bool HeightsWithinNarrowLimit(const int16_t* cells) {
    const std::size_t pageCells = HeightField.PageCells();
    // Magnitudes as unsigned lanes: -32768 is 32768, beyond the limit.
    __m256i largest = _mm256_setzero_si256();
    std::size_t k = 0;
    for (; k + Run <= pageCells; k += Run) {
        largest = _mm256_max_epu16(largest, _mm256_abs_epi16(LoadRun(cells + k)));
    }
    uint16_t lanes[Run];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), largest);
    int magnitude = *std::max_element(lanes, lanes + Run);
    for (; k < pageCells; ++k) {
        magnitude = std::max(magnitude, std::abs(int{cells[k]}));
    }
    return magnitude <= NarrowHeightLimit;
}

// S / 6, truncated toward zero, for every 16-bit S: the high half of
// S x 0x2AAB, plus 1 where S is negative.
VORLUME_AVX2 inline __m256i SixthOfNarrow(__m256i sum) {
    return _mm256_sub_epi16(_mm256_mulhi_epi16(sum, _mm256_set1_epi16(0x2AAB)),
                            _mm256_srai_epi16(sum, 15));
}

VORLUME_AVX2 inline __m256i TwelveRunNarrow(const Page& now, const Page& next, int x, int y) {
    const int16_t* l1 = &now[x - 1][y];
    const int16_t* c = &now[x][y];
    const int16_t* r1 = &now[x + 1][y];
    const __m256i outer = _mm256_add_epi16(LoadRun(&now[x - 2][y]), LoadRun(&now[x + 2][y]));
    const __m256i beside = _mm256_add_epi16(
        _mm256_add_epi16(LoadRun(l1 - 1), LoadRun(l1)),
        _mm256_add_epi16(LoadRun(l1 + 1), _mm256_add_epi16(LoadRun(r1 - 1), LoadRun(r1))));
    const __m256i column = _mm256_add_epi16(_mm256_add_epi16(LoadRun(c - 2), LoadRun(c - 1)),
                                            _mm256_add_epi16(LoadRun(c + 1), LoadRun(c + 2)));
    const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(outer, LoadRun(r1 + 1)),
                                         _mm256_add_epi16(beside, column));
    return DampedDifference(SixthOfNarrow(sum), &next[x][y]);
}

VORLUME_AVX2 inline __m256i FourRun(const Page& now, const Page& next, int x, int y) {
    const int16_t* c = &now[x][y];
    const Sums sum = PairSums(&now[x - 1][y], &now[x + 1][y]) + PairSums(c - 1, c + 1);
    return NextHeights(HalfOf(sum.low), HalfOf(sum.high), &next[x][y]);
}

// Every cell that lies at least `border` cells inside the field; false when a
// column has fewer than a run's cells to update.
template <int border, auto computeRun>
VORLUME_AVX2 bool StepColumns() {
    const Page now = HeightField[CurrentPage];
    const Page next = HeightField[NextPage];
    const int columns = HeightField.Columns();
    const int lastRun = LastRunStart(HeightField.Rows(), border);
    if (lastRun < border) {
        return false;
    }
    for (int x = border; x < columns - border; ++x) {
        const __m256i tail = computeRun(now, next, x, lastRun);
        for (int y = border; y < lastRun; y += Run) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(&next[x][y]),
                                computeRun(now, next, x, y));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(&next[x][lastRun]), tail);
    }
    return true;
}

// ---- Over spans of moving tiles.

constexpr int Side = MovedTiles::Side;

// The narrow limit, checked only where a span reads: columns x0..x1, rows
// y0..y1, at least a run's rows. Tiles left alone keep the heights they had
// when a step last read them, so the check follows the reads.
VORLUME_AVX2 bool WithinNarrowLimit(const Page& now, int x0, int x1, int y0, int y1) {
    __m256i largest = _mm256_setzero_si256();
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y + Run <= y1 + 1; y += Run) {
            largest = _mm256_max_epu16(largest, _mm256_abs_epi16(LoadRun(&now[x][y])));
        }
        largest = _mm256_max_epu16(largest, _mm256_abs_epi16(LoadRun(&now[x][y1 - Run + 1])));
    }
    const __m256i limit = _mm256_set1_epi16(NarrowHeightLimit);
    return _mm256_movemask_epi8(_mm256_cmpeq_epi16(_mm256_max_epu16(largest, limit), limit)) == -1;
}

// All ones in lanes skip..15, the cells of a run from row start + skip on.
VORLUME_AVX2 inline __m256i LanesFrom(int skip) {
    static constexpr int16_t Lanes[2 * Run] = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                               0,  0,  0,  0,  0,  -1, -1, -1, -1, -1, -1,
                                               -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    return LoadRun(Lanes + Run - skip);
}

// The lanes in which a computed run differs from what its cells hold.
VORLUME_AVX2 inline __m256i Changes(__m256i run, const int16_t* cells) {
    return _mm256_xor_si256(run, LoadRun(cells));
}

VORLUME_AVX2 inline uint8_t AnyLane(__m256i lanes) {
    return static_cast<uint8_t>(_mm256_testz_si256(lanes, lanes) == 0);
}

VORLUME_AVX2 inline void StoreRun(int16_t* cells, __m256i run) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells), run);
}

// Rows y0..y1 of columns x0..x1, all in one tile; whether a cell changed. The
// changes gather in a register over the whole tile. Rows of a run or more
// take runs from y0 on and the run that ends on y1, which overlaps the one
// before it unless the rows are whole runs: it is computed first, from the
// untouched column, and stored last, over cells already holding the same
// values. Fewer rows, in a last tile cut short, take the run
// that ends on y1, reaching up into the tile before: only its lanes in this
// tile are kept, so the tile before may be computed before or after it.
template <auto computeRun>
VORLUME_AVX2 bool StepTile(const Page& now, const Page& next, int x0, int x1, int y0, int y1) {
    __m256i changes = _mm256_setzero_si256();
    const int last = y1 - Run + 1;
    if (last >= y0) {
        for (int x = x0; x <= x1; ++x) {
            const __m256i lastRun = computeRun(now, next, x, last);
            changes = _mm256_or_si256(changes, Changes(lastRun, &next[x][last]));
            for (int y = y0; y < last; y += Run) {
                const __m256i run = computeRun(now, next, x, y);
                changes = _mm256_or_si256(changes, Changes(run, &next[x][y]));
                StoreRun(&next[x][y], run);
            }
            StoreRun(&next[x][last], lastRun);
        }
    } else {
        const __m256i lanes = LanesFrom(y0 - last);
        for (int x = x0; x <= x1; ++x) {
            const __m256i run = computeRun(now, next, x, last);
            const __m256i held = LoadRun(&next[x][last]);
            changes =
                _mm256_or_si256(changes, _mm256_and_si256(_mm256_xor_si256(run, held), lanes));
            StoreRun(&next[x][last], _mm256_blendv_epi8(held, run, lanes));
        }
    }
    return AnyLane(changes);
}

// The cells of a span that the rule updates; empty where it holds only cells
// of the outer rings.
struct SpanCells {
    int x0;
    int x1;
    int y0;
    int y1;

    SpanCells(const MovedTiles::Span& span, int border)
        : x0(std::max(span.tileX * Side, border)),
          x1(std::min(span.tileX * Side + Side - 1, HeightField.Columns() - 1 - border)),
          y0(std::max(span.firstTileY * Side, border)),
          y1(std::min(span.lastTileY * Side + Side - 1, HeightField.Rows() - 1 - border)) {}
    [[nodiscard]] bool Empty() const { return x0 > x1 || y0 > y1; }
};

// The tiles of a step lie apart, in an order the processor's prefetching
// cannot foresee: so the lines the next tile reads, rows y0..y1 of columns
// x0..x1 and the rule's reach around them, are asked for while this one is
// computed.
template <int border>
VORLUME_AVX2 void PrefetchTile(const Page& now, const Page& next, int x0, int x1, int y0, int y1) {
    constexpr int lineCells = 64 / sizeof(int16_t);
    const auto fetch = [](const int16_t* cell) VORLUME_AVX2 {
        _mm_prefetch(reinterpret_cast<const char*>(cell), _MM_HINT_T0);
    };
    for (int x = x0 - border; x <= x1 + border; ++x) {
        for (int y = y0 - border; y < y1 + border + lineCells; y += lineCells) {
            fetch(&now[x][std::min(y, y1 + border)]);
        }
    }
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y < y1 + lineCells; y += lineCells) {
            fetch(&next[x][std::min(y, y1)]);
        }
    }
}

// Each span's cells the rule updates, tile by tile; where there is a narrow
// form of the run (the twelve neighbours'), a span whose reads stay within the
// limit takes it.
template <int border, auto computeRun, auto computeNarrowRun = computeRun>
VORLUME_AVX2 bool StepSpans(std::span<const MovedTiles::Span> spans) {
    // Page CurrentPage is only read, page NextPage marked tile by tile.
    const Page now = HeightField.Unmarked(CurrentPage);
    const Page next = HeightField.Unmarked(NextPage);
    if (LastRunStart(HeightField.Rows(), border) < border) {
        return false;
    }
    MovedTiles& record = HeightField.Moved();
    for (std::size_t s = 0; s < spans.size(); ++s) {
        const MovedTiles::Span& span = spans[s];
        const SpanCells cells(span, border);
        if (cells.Empty()) {
            continue;
        }
        bool narrow = false;
        if constexpr (computeNarrowRun != computeRun) {
            const int firstRead = std::min(cells.y0, cells.y1 - Run + 1) - border;
            narrow = WithinNarrowLimit(now, cells.x0 - border, cells.x1 + border, firstRead,
                                       cells.y1 + border);
        }
        for (int tileY = span.firstTileY; tileY <= span.lastTileY; ++tileY) {
            const int first = std::max(tileY * Side, cells.y0);
            const int last = std::min(tileY * Side + Side - 1, cells.y1);
            if (first > last) {
                continue;
            }
            if (tileY < span.lastTileY) {
                PrefetchTile<border>(now, next, cells.x0, cells.x1, last + 1,
                                     std::min(last + Side, cells.y1));
            } else if (s + 1 < spans.size()) {
                const SpanCells after(spans[s + 1], border);
                if (!after.Empty()) {
                    PrefetchTile<border>(now, next, after.x0, after.x1, after.y0,
                                         std::min(after.y0 + Side - 1, after.y1));
                }
            }
            bool moved = false;
            if constexpr (computeNarrowRun != computeRun) {
                moved = narrow
                            ? StepTile<computeNarrowRun>(now, next, cells.x0, cells.x1, first, last)
                            : StepTile<computeRun>(now, next, cells.x0, cells.x1, first, last);
            } else {
                moved = StepTile<computeRun>(now, next, cells.x0, cells.x1, first, last);
            }
            if (moved) {
                record.SetMoved(NextPage, span.tileX, tileY);
            }
        }
    }
    return true;
}

}  // namespace

VORLUME_AVX2 bool PropagateRipplesTwelveAvx2(std::span<const MovedTiles::Span> spans) {
    return StepSpans<2, TwelveRun, TwelveRunNarrow>(spans);
}

VORLUME_AVX2 bool PropagateRipplesFourAvx2(std::span<const MovedTiles::Span> spans) {
    return StepSpans<1, FourRun>(spans);
}

VORLUME_AVX2 bool PropagateRipplesTwelveAvx2() {
    if (HeightsWithinNarrowLimit(HeightField.Cells(CurrentPage))) {
        return StepColumns<2, TwelveRunNarrow>();
    }
    return StepColumns<2, TwelveRun>();
}

VORLUME_AVX2 bool PropagateRipplesFourAvx2() {
    return StepColumns<1, FourRun>();
}
