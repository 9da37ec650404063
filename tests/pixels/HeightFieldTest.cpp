/*
 * Tests the water surface, two pages of 16-bit heights used in turn. A drop is stamped into the
 * current page; a wave step then computes each new height from the current page's neighbours minus
 * the cell's older height, which it finds in the next page and overwrites, and exchanging the page
 * indices makes the result current. The indices and pages are shared globals, so the tests set
 * them up before each check. Expected heights are exact integers, covering rounding, 16-bit
 * wrapping, the untouched border and the step at which a drop dies out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "RunnableForms.h"
#include "WaterFieldFixture.h"
#include "water/HeightField.h"
#include "water/PropagateRipples.h"

namespace {

// None of the drops stamped over this value produces 777, so a cell that still holds it was not
// written.
constexpr int16_t Marker = 777;

struct Cell {
    int x;
    int y;
};

// One of the two neighbourhoods of the wave step, with what it reads and writes.
struct Neighbourhood {
    std::string name;
    // The step takes its pages from the global CurrentPage and NextPage, so the indices must be
    // set before the call.
    void (*step)(CodeForm);
    std::vector<Cell> offsets;
    int border;  // rings left untouched: cells border..276-border x border..185-border are updated
};

// These are the cells at most two steps away, counting steps along rows and columns, without the
// centre. The reach of two cells is why two border rings cannot be updated.
const Neighbourhood Twelve{"twelve",
                           PropagateRipplesTwelve,
                           {{-1, 0},
                            {-2, 0},
                            {1, 0},
                            {2, 0},
                            {0, -1},
                            {0, -2},
                            {0, 1},
                            {0, 2},
                            {-1, -1},
                            {1, -1},
                            {-1, 1},
                            {1, 1}},
                           2};
// Only the direct neighbours are read, so one border ring is enough.
const Neighbourhood Four{"four", PropagateRipplesFour, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}, 1};

bool IsOffset(const Neighbourhood& n, int dx, int dy) {
    return std::ranges::any_of(n.offsets, [&](const Cell& o) { return o.x == dx && o.y == dy; });
}

// Smallest k with k * k >= d2, counted in integers.
int CeilRoot(int d2) {
    // For d2 = 4 the count stops at 2 and for d2 = 5 at 3, with no floating-point rounding to
    // disturb whole roots.
    int k = 0;
    while (k * k < d2) {
        ++k;
    }
    return k;
}

// Only the indices change; no heights are copied. The page just written becomes current, and the
// older one becomes the next target, where the following step still finds the heights of one step
// earlier.
void ExchangePages() {
    std::swap(CurrentPage, NextPage);
}

}  // namespace

using StampDropTest = WaterFieldTest;

TEST_F(StampDropTest, SmallDropWritesThirteenCellsOfTheCurrentPageOnly) {
    // Both index orders are run, so a function that always wrote to page 0 would fail in the
    // second round.
    for (const uint8_t current : {0, 1}) {
        SCOPED_TRACE("current page " + std::to_string(current));
        CurrentPage = current;
        NextPage = static_cast<uint8_t>(1 - current);
        FillPage(CurrentPage, Marker);
        FillPage(NextPage, -5);

        StampDrop(100, 100, 2, 10);

        // Each height is (2 - distance rounded up) * 10: 20 in the centre and 10 beside it. The
        // diagonals, at about 1.41, round up to 2 and get 0, like the cells two away. These zeros
        // are really written, over the marker.
        const std::vector<std::pair<Cell, int16_t>> written = {
            {{100, 100}, 20}, {{99, 100}, 10}, {{101, 100}, 10}, {{100, 99}, 10}, {{100, 101}, 10},
            {{99, 99}, 0},    {{101, 99}, 0},  {{99, 101}, 0},   {{101, 101}, 0}, {{98, 100}, 0},
            {{102, 100}, 0},  {{100, 98}, 0},  {{100, 102}, 0}};
        for (int x = 0; x < HeightField.Columns(); ++x) {
            for (int y = 0; y < HeightField.Rows(); ++y) {
                int16_t expected = Marker;
                for (const auto& [cell, value] : written) {
                    if (cell.x == x && cell.y == y) {
                        expected = value;
                    }
                }
                ASSERT_EQ(HeightField[CurrentPage][x][y], expected) << "cell " << x << ", " << y;
                ASSERT_EQ(HeightField[NextPage][x][y], -5) << "cell " << x << ", " << y;
            }
        }
    }
}

// The depth at distance sqrt(d2) is radius - ceil(sqrt(d2)): the floating-point
// root must never land a hair off a whole number.
TEST_F(StampDropTest, DepthFallsByOneForEachWholeStepFromTheCentre) {
    struct Drop {
        int x, y, radius;
        int16_t strength;
    };
    for (const Drop& drop : {Drop{138, 92, 40, -100}, Drop{138, 92, 15, -4}, Drop{100, 60, 10, 25},
                             Drop{50, 50, 4, -500}}) {
        SCOPED_TRACE("radius " + std::to_string(drop.radius));
        FillPage(CurrentPage, Marker);
        StampDrop(drop.x, drop.y, drop.radius, drop.strength);
        EXPECT_EQ(HeightField[CurrentPage][drop.x][drop.y], drop.radius * drop.strength);
        for (int x = 0; x < HeightField.Columns(); ++x) {
            for (int y = 0; y < HeightField.Rows(); ++y) {
                const int d2 = (x - drop.x) * (x - drop.x) + (y - drop.y) * (y - drop.y);
                // With radius 10 and strength 25, the cell 3 across and 4 down has d2 = 25 and
                // depth 5, so its height is 125. A root slightly above 5 would round up to 6 and
                // give 100.
                const int expected = d2 <= drop.radius * drop.radius
                                         ? (drop.radius - CeilRoot(d2)) * drop.strength
                                         : Marker;
                ASSERT_EQ(HeightField[CurrentPage][x][y], expected) << "cell " << x << ", " << y;
            }
        }
    }
}

TEST_F(StampDropTest, ReplacesTheSurfaceInsideTheDiscIncludingItsRim) {
    StampDrop(100, 100, 10, 25);
    // The test reads page 0 directly, so it relies on the fixture leaving that page current. The
    // expected heights follow from radius 10: distance 2 gives 8 * 25, and d2 = 8 rounds up to 3
    // and gives 7 * 25.
    ASSERT_EQ(HeightField[0][102][100], 200);
    ASSERT_EQ(HeightField[0][102][102], 175);
    const HeightFieldPages bump = HeightField;

    StampDrop(100, 100, 2, 10);
    const HeightFieldPages once = HeightField;
    // Stamping the same drop again must change nothing. If drops were added to the surface, the
    // centre would now be 40 instead of 20.
    StampDrop(100, 100, 2, 10);

    EXPECT_EQ(HeightField[0][100][100], 20);
    EXPECT_EQ(HeightField[0][101][100], 10);
    EXPECT_EQ(HeightField[0][101][101], 0);
    EXPECT_EQ(HeightField[0][102][100], 0);  // rim of the small drop: the bump is flattened
    for (int x = 0; x < HeightField.Columns(); ++x) {
        for (int y = 0; y < HeightField.Rows(); ++y) {
            ASSERT_EQ(HeightField[0][x][y], once[0][x][y]) << "cell " << x << ", " << y;
            const int d2 = (x - 100) * (x - 100) + (y - 100) * (y - 100);
            // Beyond the small drop's radius, 2 * 2 = 4 in squares, the large bump must survive
            // unchanged.
            if (d2 > 4) {
                ASSERT_EQ(HeightField[0][x][y], bump[0][x][y]) << "cell " << x << ", " << y;
            }
        }
    }
}

TEST_F(StampDropTest, RefusesWholeEveryDropThatWouldReachTheOutermostRing) {
    struct Case {
        int x, y, radius;
        bool admitted;
    };
    // A drop is admitted when its centre minus the radius is at least 1 and its centre plus the
    // radius stays below the last index, 276 across and 185 down. So 265 + 10 = 275 passes and 266
    // + 10 = 276 does not; the cases come in such pairs on all four sides. Around (138, 92) the
    // height is the limit: radius 91 reaches row 1, radius 92 would reach row 0.
    const Case cases[] = {
        {10, 100, 10, false}, {11, 100, 10, true}, {265, 100, 10, true}, {266, 100, 10, false},
        {100, 10, 10, false}, {100, 11, 10, true}, {100, 174, 10, true}, {100, 175, 10, false},
        {4, 100, 4, false},   {5, 100, 4, true},   {271, 100, 4, true},  {272, 100, 4, false},
        {100, 4, 4, false},   {100, 5, 4, true},   {100, 180, 4, true},  {100, 181, 4, false},
        {5, 5, 4, true},      {271, 180, 4, true}, {-3, -3, 4, false},   {138, 92, 92, false},
        {138, 92, 91, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("drop at " + std::to_string(c.x) + ", " + std::to_string(c.y) + " radius " +
                     std::to_string(c.radius));
        FillPage(CurrentPage, Marker);
        StampDrop(c.x, c.y, c.radius, 3);
        if (!c.admitted) {
            // A refused drop is not clipped to the part that fits: not one cell of the page may
            // change.
            for (int x = 0; x < HeightField.Columns(); ++x) {
                for (int y = 0; y < HeightField.Rows(); ++y) {
                    ASSERT_EQ(HeightField[CurrentPage][x][y], Marker);
                }
            }
            continue;
        }
        EXPECT_EQ(HeightField[CurrentPage][c.x][c.y], 3 * c.radius);
        // Even the largest admitted drop must leave the four outer edges at the marker.
        for (int x = 0; x < HeightField.Columns(); ++x) {
            ASSERT_EQ(HeightField[CurrentPage][x][0], Marker) << "column " << x;
            ASSERT_EQ(HeightField[CurrentPage][x][HeightField.Rows() - 1], Marker)
                << "column " << x;
        }
        for (int y = 0; y < HeightField.Rows(); ++y) {
            ASSERT_EQ(HeightField[CurrentPage][0][y], Marker) << "row " << y;
            ASSERT_EQ(HeightField[CurrentPage][HeightField.Columns() - 1][y], Marker)
                << "row " << y;
        }
    }
}

TEST_F(StampDropTest, ProductWrapsAtSixteenBits) {
    struct Case {
        int radius;
        int16_t strength;
        int16_t centre;    // radius * strength, wrapped
        int16_t nextToIt;  // (radius - 1) * strength, wrapped
    };
    // Only the low 16 bits of the product are kept: 2 * 20000 = 40000 becomes 40000 - 65536 =
    // -25536, 3 * 30000 = 90000 becomes 24464, and 2 * -32768 = -65536 becomes 0.
    for (const Case& c : {Case{2, 20000, -25536, 20000}, Case{2, -32768, 0, -32768},
                          Case{3, 30000, 24464, -5536}}) {
        SCOPED_TRACE("strength " + std::to_string(c.strength));
        StampDrop(100, 100, c.radius, c.strength);
        EXPECT_EQ(HeightField[CurrentPage][100][100], c.centre);
        EXPECT_EQ(HeightField[CurrentPage][101][100], c.nextToIt);
        EXPECT_EQ(HeightField[CurrentPage][100][99], c.nextToIt);
    }
}

// Every case in every form the processor runs.
class PropagateRipplesTest : public WaterFieldTest, public testing::WithParamInterface<CodeForm> {};

// The form's name becomes part of each test's name, so NameOf must give a distinct name of
// letters, digits and underscores for each form, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Forms, PropagateRipplesTest, testing::ValuesIn(RunnableForms()),
                         [](const auto& info) { return NameOf(info.param); });

TEST_P(PropagateRipplesTest, LoneHeightReachesExactlyItsNeighbours) {
    struct Case {
        const Neighbourhood& n;
        int16_t lone;
        int16_t neighbours;
    };
    // A single height adds a sixth of itself to each of twelve neighbours, or half to each of
    // four, and then a sixteenth is taken off. 600 gives 100 - 6 = 94, or 300 - 18 = 282. The
    // division drops the fraction but the shift rounds down, so the signs differ: -600 gives -100
    // + 7 = -93, and -7 among twelve gives -1 + 1 = 0.
    const Case cases[] = {
        {Twelve, 600, 94}, {Twelve, -600, -93}, {Twelve, 7, 1}, {Twelve, -7, 0},
        {Four, 600, 282},  {Four, -600, -281},  {Four, 7, 3},   {Four, -7, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n.name + " neighbours, lone " + std::to_string(c.lone));
        // Both pages are cleared for each case, because heights left in the next page would be
        // subtracted as the cell's past.
        FillPage(0, 0);
        FillPage(1, 0);
        HeightField[CurrentPage][100][100] = c.lone;

        c.n.step(GetParam());

        for (int x = 0; x < HeightField.Columns(); ++x) {
            for (int y = 0; y < HeightField.Rows(); ++y) {
                // The raised cell itself falls to 0: its neighbours are flat and its own current
                // height takes no part in the step.
                const int16_t expected =
                    IsOffset(c.n, x - 100, y - 100) ? c.neighbours : int16_t{0};
                ASSERT_EQ(HeightField[NextPage][x][y], expected) << "cell " << x << ", " << y;
                const int16_t unchanged = x == 100 && y == 100 ? c.lone : int16_t{0};
                ASSERT_EQ(HeightField[CurrentPage][x][y], unchanged) << "cell " << x << ", " << y;
            }
        }
    }
}

// With every neighbour at n both neighbourhoods give twice the mean, 2n, so one
// table serves both; `previous` is the cell's height one step earlier.
TEST_P(PropagateRipplesTest, SubtractionWrapsAndDampingRoundsTowardMinusInfinity) {
    struct Case {
        int16_t neighbour;
        int16_t previous;
        int16_t next;
    };
    // The next height is h - (h >> 4), where h is twice the neighbours' mean minus the previous
    // height, kept to 16 bits. Previous -16 gives 16 - 1 = 15, while previous 17 gives -17 + 2 =
    // -15, as -17 >> 4 is -2. In the wrapped case h is -25536, and adding back 1596 gives -23940.
    const Case cases[] = {
        {0, -16, 15},
        {0, -15, 15},
        {0, -1, 1},
        {0, 1, 0},
        {0, 15, -14},
        {0, 16, -15},
        {0, 17, -15},
        {0, 100, -93},
        {0, -100, 94},
        {50, 0, 94},
        {-50, 0, -93},
        {0, -32768, -30720},      // 0 - (-32768) wraps to -32768
        {15000, -10000, -23940},  // 30000 + 10000 wraps to -25536
        {-16384, 1, 30720},       // -32768 - 1 wraps to 32767
        {32767, 0, -1},           // twice the mean is 65534, whose low 16 bits are -2
        {-32768, 0, 0},           // -65536: low 16 bits 0
    };
    for (const Neighbourhood* n : {&Twelve, &Four}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(n->name + " neighbours at " + std::to_string(c.neighbour) + ", previous " +
                         std::to_string(c.previous));
            FillPage(0, 0);
            FillPage(1, 0);
            // Only the neighbours are raised; the centre of the current page stays 0, which would
            // spoil the result if the step read it.
            for (const Cell& o : n->offsets) {
                HeightField[CurrentPage][100 + o.x][100 + o.y] = c.neighbour;
            }
            // The earlier height lies in the page about to be overwritten, so the step must read
            // this cell before storing into it.
            HeightField[NextPage][100][100] = c.previous;

            n->step(GetParam());

            EXPECT_EQ(HeightField[NextPage][100][100], c.next);
        }
    }
}

TEST_P(PropagateRipplesTest, WritesItsRegionOfTheNextPageAndNothingElse) {
    for (const Neighbourhood* n : {&Twelve, &Four}) {
        SCOPED_TRACE(n->name + " neighbours");
        FillPage(CurrentPage, 100);
        FillPage(NextPage, 7);

        n->step(GetParam());

        // Inside: 2 * 100 - 7 = 193, less 193 >> 4 = 12.
        for (int x = 0; x < HeightField.Columns(); ++x) {
            for (int y = 0; y < HeightField.Rows(); ++y) {
                // For twelve neighbours this is columns 2 to 274 and rows 2 to 183; for four it is
                // one ring more on each side. Outside, the older 7 must remain, not be cleared or
                // copied from the current page.
                const bool inside = x >= n->border && x <= HeightField.Columns() - 1 - n->border &&
                                    y >= n->border && y <= HeightField.Rows() - 1 - n->border;
                ASSERT_EQ(HeightField[NextPage][x][y], inside ? 181 : 7)
                    << "cell " << x << ", " << y;
                ASSERT_EQ(HeightField[CurrentPage][x][y], 100) << "cell " << x << ", " << y;
            }
        }
    }
}

using PropagateRipplesChoiceTest = WaterFieldTest;

TEST_F(PropagateRipplesChoiceTest, UsesTheNeighbourhoodItIsGiven) {
    struct Case {
        RippleNeighbourhood neighbourhood;
        int16_t beside, twoAway, diagonal;  // heights after one step from a single cell
    };
    // The three cells tell the neighbourhoods apart: all of them lie within the twelve, but only
    // the one beside lies within the four, so the other two stay 0.
    for (const Case c : {Case{RippleNeighbourhood::Twelve, 94, 94, 94},
                         Case{RippleNeighbourhood::Four, 282, 0, 0}}) {
        SCOPED_TRACE(c.neighbourhood == RippleNeighbourhood::Twelve ? "twelve" : "four");
        FillPage(CurrentPage, 0);
        FillPage(NextPage, 0);
        HeightField[CurrentPage][100][100] = 600;
        PropagateRipples(c.neighbourhood);
        EXPECT_EQ(HeightField[NextPage][101][100], c.beside);
        EXPECT_EQ(HeightField[NextPage][102][100], c.twoAway);
        EXPECT_EQ(HeightField[NextPage][101][101], c.diagonal);
    }
}

// The damping must let a left-alone drop settle to exactly still water, at the
// same step every time.
TEST_P(PropagateRipplesTest, SingleDropDiesOutAtAKnownStep) {
    struct Case {
        const Neighbourhood& n;
        int lastRipplingStep;
    };
    // The numbers are exact step counts, so a change in the rounding or the order of the
    // arithmetic is likely to move them. The drop can end completely because damping turns -1 into
    // 0, although it leaves 1 as it is.
    for (const Case& c : {Case{Twelve, 108}, Case{Four, 109}}) {
        SCOPED_TRACE(c.n.name + " neighbours");
        FillPage(0, 0);
        FillPage(1, 0);
        // The loop exchanges the indices after each step, so each case sets them again before
        // stamping its drop.
        CurrentPage = 0;
        NextPage = 1;
        StampDrop(138, 92, 15, -4);

        for (int step = 1; step <= c.lastRipplingStep + 20; ++step) {
            c.n.step(GetParam());
            ExchangePages();
            // Both pages must be zero, since a step uses both: one flat page can occur while the
            // other still holds a ripple.
            const bool still = PageIsZero(0) && PageIsZero(1);
            // This checks both sides of the limit: water still moving up to the last rippling
            // step, and calm on each of the 20 steps after it.
            ASSERT_EQ(still, step > c.lastRipplingStep) << "after step " << step;
        }
    }
}

using ClearHeightFieldTest = WaterFieldTest;

TEST_F(ClearHeightFieldTest, ZeroesThePagesTheIndicesName) {
    FillPage(0, Marker);
    FillPage(1, Marker);
    // With both indices on page 0, clearing may touch only that page; page 1 shows whether the
    // function follows the indices or simply clears everything.
    CurrentPage = 0;
    NextPage = 0;
    ClearHeightField();
    EXPECT_TRUE(PageIsZero(0));
    // The middle and two opposite corners stand for the whole page here.
    EXPECT_EQ(HeightField[1][138][92], Marker);
    EXPECT_EQ(HeightField[1][0][0], Marker);
    EXPECT_EQ(HeightField[1][HeightField.Columns() - 1][HeightField.Rows() - 1], Marker);

    FillPage(0, Marker);
    // Page 1 still holds the marker from the first half and page 0 has just been refilled, so both
    // have something to clear, now with the indices the other way round.
    CurrentPage = 1;
    NextPage = 0;
    ClearHeightField();
    EXPECT_TRUE(PageIsZero(0));
    EXPECT_TRUE(PageIsZero(1));
}
