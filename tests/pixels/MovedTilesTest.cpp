// The record of moved tiles: which tiles a step computes after each kind of
// write, what the field's writers mark, and that on a large field with rain
// the step over the moving tiles leaves most of the field alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "RunnableForms.h"
#include "WaterFieldFixture.h"
#include "core/RandomBelow.h"
#include "water/HeightField.h"
#include "water/MovedTiles.h"
#include "water/PropagateRipples.h"
#include "water/SceneDrops.h"

namespace {

constexpr int Side = MovedTiles::Side;
constexpr int Twelve = 2;  // the twelve neighbours' reach
constexpr int Four = 1;

using Tile = std::pair<int, int>;
using Tiles = std::set<Tile>;

Tiles SpannedTiles(std::span<const MovedTiles::Span> spans) {
    Tiles tiles;
    for (const MovedTiles::Span& span : spans) {
        for (int tileY = span.firstTileY; tileY <= span.lastTileY; ++tileY) {
            tiles.emplace(span.tileX, tileY);
        }
    }
    return tiles;
}

// The tiles a step reading page `read` computes, none of which it finds moved.
Tiles Step(MovedTiles& record, int read, int reach = Twelve) {
    return SpannedTiles(record.BeginStep(read, 1 - read, reach));
}

Tiles AllTiles(const MovedTiles& record) {
    Tiles tiles;
    for (int tileX = 0; tileX < record.TileColumns(); ++tileX) {
        for (int tileY = 0; tileY < record.TileRows(); ++tileY) {
            tiles.emplace(tileX, tileY);
        }
    }
    return tiles;
}

// Tiles x0..x1 x y0..y1.
Tiles Block(int x0, int y0, int x1, int y1) {
    Tiles tiles;
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            tiles.emplace(x, y);
        }
    }
    return tiles;
}

// 10 x 7 tiles, the last row of them 4 cells high; both pages found still by
// two steps, the last one reading page 1, so the next reads page 0.
MovedTiles SettledRecord() {
    MovedTiles record;
    record.Fit(10 * Side, 6 * Side + 4);
    Step(record, 0);
    Step(record, 1);
    return record;
}

}  // namespace

TEST(MovedTiles, AFreshRecordHasBothStepsComputeEverythingThenNothing) {
    MovedTiles record;
    record.Fit(65, 33);
    EXPECT_EQ(record.TileColumns(), 3);
    EXPECT_EQ(record.TileRows(), 2);
    EXPECT_EQ(Step(record, 0), AllTiles(record));
    EXPECT_EQ(Step(record, 1), AllTiles(record));
    EXPECT_EQ(Step(record, 0), Tiles{});
    EXPECT_EQ(record.MovedCount(0) + record.MovedCount(1), 0);
}

// Moved in the page read: the tile and the eight around it, cut at the
// field's edges.
TEST(MovedTiles, AStepComputesTheTilesAroundWhatMovedInThePageItReads) {
    struct Case {
        std::string name;
        int x0, y0, x1, y1;
        Tiles computed;
    };
    const Case cases[] = {
        {"one cell", 100, 100, 100, 100, Block(2, 2, 4, 4)},
        {"a square across a corner", 60, 60, 70, 70, Block(0, 0, 3, 3)},
        {"the field's first cell", 0, 0, 0, 0, Block(0, 0, 1, 1)},
        {"the field's last cell", 10 * Side - 1, 6 * Side + 3, 10 * Side - 1, 6 * Side + 3,
         Block(8, 5, 9, 6)},
    };
    for (const Case& c : cases) {
        MovedTiles record = SettledRecord();
        record.MarkCellsMoved(0, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(Step(record, 0), c.computed) << c.name;
    }
}

// What a step finds moved in the page it writes, the next step (after the
// exchange) finds moved in the page it reads; the step after that still
// computes the tile itself, and once it did not change, nothing is computed.
TEST(MovedTiles, TilesAStepChangedAreComputedByTheNextSteps) {
    MovedTiles record = SettledRecord();
    record.BeginStep(0, 1, Twelve);
    record.SetMoved(1, 5, 3);
    EXPECT_EQ(record.MovedCount(1), 1);
    EXPECT_EQ(Step(record, 1), Block(4, 2, 6, 4));
    EXPECT_EQ(Step(record, 0), Block(5, 3, 5, 3));
    EXPECT_EQ(Step(record, 1), Tiles{});
}

// Whatever breaks the alternation of the pages, or changes the rule, leaves
// nothing to trust: the next step computes every tile, and so does the one
// after it, whose page the record has not seen computed since.
TEST(MovedTiles, AStepThatDoesNotFollowTheLastComputesEverything) {
    struct Case {
        std::string name;
        std::function<void(MovedTiles&)> disturb;
        int read;  // by the next step
        int reach;
    };
    const Case cases[] = {
        {"the pages not exchanged", [](MovedTiles&) {}, 1, Twelve},
        {"the other neighbourhood", [](MovedTiles&) {}, 0, Four},
        {"both pages marked", [](MovedTiles& r) { r.MarkAllMoved(); }, 0, Twelve},
        {"refitted", [](MovedTiles& r) { r.Fit(10 * Side, 6 * Side + 4); }, 0, Twelve},
        {"a cell of the page just read",
         [](MovedTiles& r) { r.MarkCellsMoved(1, 100, 100, 100, 100); }, 0, Twelve},
    };
    for (const Case& c : cases) {
        MovedTiles record = SettledRecord();
        c.disturb(record);
        EXPECT_EQ(Step(record, c.read, c.reach), AllTiles(record)) << c.name;
        EXPECT_EQ(Step(record, 1 - c.read, c.reach), AllTiles(record)) << c.name;
        EXPECT_EQ(Step(record, c.read, c.reach), Tiles{}) << c.name;
    }
}

using MovedTilesFieldTest = WaterFieldTest;

namespace {

// Both pages of the window's field found still by the step over the moving
// tiles, page CurrentPage read next.
void SettleField() {
    ClearHeightField();
    for (int k = 0; k < 2; ++k) {
        PropagateRipplesWhereMoving(RippleNeighbourhood::Twelve, CodeForm::Plain);
        std::swap(CurrentPage, NextPage);
    }
}

int MovedTileCount() {
    const MovedTiles& record = std::as_const(HeightField).Moved();
    return record.MovedCount(0) + record.MovedCount(1);
}

}  // namespace

TEST_F(MovedTilesFieldTest, StampDropMarksTheTilesItsSquareTouchesInThePageItWrites) {
    struct Case {
        int x, y, radius;
        Tiles moved;
    };
    const Case cases[] = {
        {100, 100, 10, Block(2, 2, 3, 3)},  // 90..110: across a corner
        {48, 48, 10, Block(1, 1, 1, 1)},    // 38..58: inside one tile
        {138, 92, 40, Block(3, 1, 5, 4)},
        {5, 5, 10, {}},  // would reach the outermost ring: refused
    };
    for (const Case& c : cases) {
        for (const uint8_t current : {0, 1}) {
            CurrentPage = current;
            NextPage = static_cast<uint8_t>(1 - current);
            SettleField();
            StampDrop(c.x, c.y, c.radius, 25);
            const MovedTiles& record = std::as_const(HeightField).Moved();
            Tiles moved;
            for (const Tile& tile : AllTiles(record)) {
                if (record.Moved(CurrentPage, tile.first, tile.second)) {
                    moved.insert(tile);
                }
                EXPECT_FALSE(record.Moved(NextPage, tile.first, tile.second));
            }
            EXPECT_EQ(moved, c.moved) << c.x << ", " << c.y << ", radius " << c.radius;
        }
    }
}

// Cells handed out writable may be written anywhere on both pages, page 0's
// reaching on into page 1; reading marks nothing.
TEST_F(MovedTilesFieldTest, WritableAccessMarksBothPagesWhollyAndReadingNothing) {
    const int allTiles = 2 * HeightField.Moved().TileColumns() * HeightField.Moved().TileRows();
    struct Case {
        std::string name;
        std::function<void()> access;
        bool marks;
    };
    const Case cases[] = {
        {"operator[] page 0", [] { HeightField[0][3][3] = 1; }, true},
        {"operator[] page 1", [] { HeightField[1][3][3] = 1; }, true},
        {"Cells page 0", [] { HeightField.Cells(0)[5] = 1; }, true},
        {"Cells page 1", [] { HeightField.Cells(1)[5] = 1; }, true},
        {"Resize to the same size", [] { HeightField.Resize(277, 186); }, true},
        {"FitPicture", [] { HeightField.FitPicture(276, 185); }, true},
        {"ClearHeightField", [] { ClearHeightField(); }, true},
        {"the full step", [] { PropagateRipples(RippleNeighbourhood::Four); }, true},
        {"const operator[] and Cells",
         [] {
             const HeightFieldPages& field = HeightField;
             EXPECT_EQ(field[0][3][3] + field.Cells(1)[5], 0);
         },
         false},
    };
    for (const Case& c : cases) {
        SettleField();
        ASSERT_EQ(MovedTileCount(), 0);
        c.access();
        EXPECT_EQ(MovedTileCount(), c.marks ? allTiles : 0) << c.name;
    }
}

class MovedTilesRainTest : public WaterFieldTest {
protected:
    void TearDown() override { HeightField.FitPicture(PictureWidth, PictureHeight); }
};

// Rain on a full-screen picture: after it has fallen a while, fewer than half
// the tiles move in a step, and the step leaves the others alone - a height
// written into one of them behind the record's back is still there after it,
// where the full step would have replaced it.
TEST_F(MovedTilesRainTest, TheStepLeavesMostOfALargeRainedOnFieldAlone) {
    constexpr int Width = 1920;
    constexpr int Height = 1080;
    for (const CodeForm form : RunnableForms()) {
        SCOPED_TRACE(NameOf(form));
        HeightField.FitPicture(Width, Height);
        ClearHeightField();
        CurrentPage = 0;
        NextPage = 1;
        RandomState = 0;
        const RainDrops rain(Width, Height);
        for (int k = 0; k < 300; ++k) {
            rain();
            PropagateRipplesWhereMoving(RippleNeighbourhood::Twelve, form);
            std::swap(CurrentPage, NextPage);
        }
        const MovedTiles& record = std::as_const(HeightField).Moved();
        const int tiles = record.TileColumns() * record.TileRows();
        const int moved = record.MovedCount(CurrentPage);
        EXPECT_GT(moved, tiles / 10);
        EXPECT_LT(moved, tiles / 2);

        // A tile the next step may leave: still in the page it writes, all
        // around still in the page it reads.
        auto still = [&](int tileX, int tileY) {
            if (record.Moved(NextPage, tileX, tileY)) {
                return false;
            }
            for (int x = std::max(tileX - 1, 0); x <= std::min(tileX + 1, record.TileColumns() - 1);
                 ++x) {
                for (int y = std::max(tileY - 1, 0);
                     y <= std::min(tileY + 1, record.TileRows() - 1); ++y) {
                    if (record.Moved(CurrentPage, x, y)) {
                        return false;
                    }
                }
            }
            return true;
        };
        int stillX = -1;
        int stillY = -1;
        for (int tileX = 1; tileX < record.TileColumns() - 1 && stillX < 0; ++tileX) {
            for (int tileY = 1; tileY < record.TileRows() - 1 && stillX < 0; ++tileY) {
                if (still(tileX, tileY)) {
                    stillX = tileX;
                    stillY = tileY;
                }
            }
        }
        ASSERT_GE(stillX, 0);
        const int x = stillX * Side + Side / 2;
        const int y = stillY * Side + Side / 2;
        constexpr int16_t Hidden = 1234;
        HeightField.Unmarked(NextPage)[x][y] = Hidden;
        const HeightFieldPages hidden = HeightField;
        PropagateRipplesWhereMoving(RippleNeighbourhood::Twelve, form);
        EXPECT_EQ(std::as_const(HeightField)[NextPage][x][y], Hidden);
        HeightField = hidden;
        PropagateRipplesTwelve(CodeForm::Plain);
        EXPECT_NE(std::as_const(HeightField)[NextPage][x][y], Hidden);
    }
}
