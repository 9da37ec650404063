// What the saver sends of a frame: its changes in few, tight rectangles, and
// its record of the screen brought up to date.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "pixels/RunnableForms.h"
#include "saver/ChangedBlocks.h"

namespace {

// Tiles of 4 x 2 pixels over a 10 x 7 frame: the last column of tiles is
// 2 wide and the last row of tiles 1 high.
constexpr int Width = 10;
constexpr int Height = 7;
constexpr int TileWidth = 4;
constexpr int TileRows = 2;

struct Case {
    const char* name;
    std::vector<std::pair<int, int>> changed;  // (x, y) of each changed pixel
    std::vector<PixelRect> expected;
};

class ChangedBlocksCases : public testing::TestWithParam<Case> {};

// A Width x Height frame of planeCount planes beside its record: all 7,
// but for the changed pixels, 9 in the frame's last plane.
struct PlanesBesideRecord {
    std::vector<std::vector<uint8_t>> shown;
    std::vector<std::vector<uint8_t>> now;
    std::vector<PlaneBytes> planes;

    PlanesBesideRecord(int planeCount, const std::vector<std::pair<int, int>>& changed)
        : shown(planeCount, std::vector<uint8_t>(Width * Height, 7)), now(shown) {
        for (const auto& [x, y] : changed) {
            now.back()[static_cast<std::size_t>(y * Width + x)] = 9;
        }
        for (int c = 0; c < planeCount; ++c) {
            planes.push_back({now[c].data(), Width, shown[c].data(), Width});
        }
    }
    // planes points into the vectors.
    PlanesBesideRecord(const PlanesBesideRecord&) = delete;
    PlanesBesideRecord& operator=(const PlanesBesideRecord&) = delete;
};

// The frame as one plane or as three, the change in the last of them: a
// change in any plane counts.
TEST_P(ChangedBlocksCases, CoverEveryChangeInFewRectangles) {
    for (const int planeCount : {1, 3}) {
        PlanesBesideRecord frame(planeCount, GetParam().changed);
        const std::vector<PlaneBytes>& planes = frame.planes;
        EXPECT_EQ(ChangedBlocks(planes, Width, Height, TileWidth, TileRows), GetParam().expected)
            << GetParam().name << ", " << planeCount << " planes";
        EXPECT_EQ(frame.shown, frame.now) << "the record is not brought up to date";
        EXPECT_TRUE(ChangedBlocks(planes, Width, Height, TileWidth, TileRows).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedBlocksCases,
    testing::Values(
        Case{"still", {}, {}}, Case{"one pixel", {{5, 3}}, {{5, 3, 6, 4}}},
        Case{"the cropped corner tile", {{9, 6}}, {{9, 6, 10, 7}}},
        Case{"tiles side by side make one run", {{3, 0}, {4, 1}}, {{3, 0, 5, 2}}},
        Case{"a run's rectangle holds its changes", {{2, 1}, {5, 0}, {1, 1}}, {{1, 0, 6, 2}}},
        Case{"a still tile between parts them", {{0, 0}, {9, 1}}, {{0, 0, 1, 1}, {9, 1, 10, 2}}},
        Case{"runs of the same columns that meet join downward",
             {{0, 0}, {3, 1}, {0, 2}, {3, 3}, {0, 4}, {3, 5}},
             {{0, 0, 4, 6}}},
        Case{"runs of the same columns that do not meet stay apart",
             {{0, 0}, {3, 0}, {0, 2}, {3, 3}},
             {{0, 0, 4, 1}, {0, 2, 4, 4}}},
        Case{"runs of other columns do not join", {{1, 0}, {5, 2}}, {{1, 0, 2, 1}, {5, 2, 6, 3}}},
        Case{"a join after a run that starts further left",
             {{8, 0}, {9, 1}, {0, 2}, {8, 2}, {9, 3}},
             {{8, 0, 10, 4}, {0, 2, 1, 3}}}),
    [](const testing::TestParamInfo<Case>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        std::erase(name, '\'');
        return name;
    });

// Rows stored bottom row first, as the program's images keep them.
TEST(ChangedBlocks, RowsMayRunBackwardInMemory) {
    std::vector<uint8_t> shown(Width * Height, 0);
    std::vector<uint8_t> now = shown;
    now[static_cast<std::size_t>((Height - 1 - 1) * Width + 2)] = 1;  // row 1 from the top
    const PlaneBytes plane{now.data() + (Height - 1) * Width, -Width,
                           shown.data() + (Height - 1) * Width, -Width};
    EXPECT_EQ(ChangedBlocks({&plane, 1}, Width, Height, TileWidth, TileRows),
              (std::vector<PixelRect>{{2, 1, 3, 2}}));
    EXPECT_EQ(shown, now);
}

// Each plane's changes widen the one rectangle; a change that the eight bytes
// at a time skip over must not be missed at either end of a long run.
TEST(ChangedBlocks, BoundsTakeEveryPlanesChanges) {
    constexpr int Wide = 40;
    std::vector<std::vector<uint8_t>> shown(3, std::vector<uint8_t>(Wide * Height, 0));
    std::vector<std::vector<uint8_t>> now = shown;
    now[0][1 * Wide + 13] = 1;
    now[1][0 * Wide + 30] = 1;
    now[2][1 * Wide + 11] = 1;
    std::vector<PlaneBytes> planes;
    for (std::size_t c = 0; c < 3; ++c) {
        planes.push_back({now[c].data(), Wide, shown[c].data(), Wide});
    }
    EXPECT_EQ(ChangedBlocks(planes, Wide, Height, 16, TileRows),
              (std::vector<PixelRect>{{11, 0, 31, 2}}));
    EXPECT_EQ(shown, now);
}

// A turn darkens the frame's corners while the rest of their rows may stay:
// changes in the first and last two columns of the top and bottom rows alone
// are found in the saver's 16-pixel tiles, whose rows are compared eight bytes
// at a time, at every width's remainder by eight, with rows running either
// way in memory.
TEST(ChangedBlocks, TheFramesCornersAreFound) {
    constexpr int Tile = 16;
    constexpr int Tall = 37;
    for (int wide = 48; wide < 56; ++wide) {
        for (const bool bottomUp : {false, true}) {
            std::vector<uint8_t> shown(static_cast<std::size_t>(wide * Tall), 200);
            std::vector<uint8_t> now = shown;
            for (const int y : {0, Tall - 1}) {
                for (const int x : {0, 1, wide - 2, wide - 1}) {
                    now[static_cast<std::size_t>((bottomUp ? Tall - 1 - y : y) * wide + x)] = 0;
                }
            }
            const std::ptrdiff_t first =
                bottomUp ? static_cast<std::ptrdiff_t>(Tall - 1) * wide : 0;
            const std::ptrdiff_t step = bottomUp ? -wide : wide;
            const PlaneBytes plane{now.data() + first, step, shown.data() + first, step};
            EXPECT_EQ(ChangedBlocks({&plane, 1}, wide, Tall, Tile, Tile),
                      (std::vector<PixelRect>{{0, 0, 2, 1},
                                              {wide - 2, 0, wide, 1},
                                              {0, Tall - 1, 2, Tall},
                                              {wide - 2, Tall - 1, wide, Tall}}))
                << wide << " wide" << (bottomUp ? ", bottom row first" : "");
            EXPECT_EQ(shown, now) << wide << " wide: the record misses a corner";
        }
    }
}

// In the saver's 16-pixel tiles a row is read 32 bytes, then eight, at a time
// across all its tiles: changes on either side of a word's edge, of a tile's
// edge, in the last word of 32 bytes, in the bytes after the last whole word,
// and in other columns of other rows of one tile are each bounded tight.
TEST(ChangedBlocks, ChangesInSixteenPixelTilesAreBoundedTight) {
    constexpr int Tile = 16;
    constexpr int Wide = 53;  // tiles of 16, 16, 16 and 5; the last 5 bytes no whole word
    constexpr int Tall = 20;
    const std::vector<Case> cases{
        {"either side of a word's edge", {{7, 0}, {8, 0}}, {{7, 0, 9, 1}}},
        {"either side of a tile's edge", {{15, 2}, {16, 2}}, {{15, 2, 17, 3}}},
        {"inside one word", {{10, 4}, {12, 4}}, {{10, 4, 13, 5}}},
        {"the last word of four", {{30, 6}}, {{30, 6, 31, 7}}},
        {"other columns of other rows", {{2, 3}, {13, 5}}, {{2, 3, 14, 6}}},
        {"after the last whole word", {{50, 1}, {52, 1}}, {{50, 1, 53, 2}}},
        {"the second row of tiles", {{40, 17}}, {{40, 17, 41, 18}}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> shown(static_cast<std::size_t>(Wide * Tall), 30);
        std::vector<uint8_t> now = shown;
        for (const auto& [x, y] : c.changed) {
            now[static_cast<std::size_t>(y * Wide + x)] = 31;
        }
        const PlaneBytes plane{now.data(), Wide, shown.data(), Wide};
        EXPECT_EQ(ChangedBlocks({&plane, 1}, Wide, Tall, Tile, Tile), c.expected) << c.name;
        EXPECT_EQ(shown, now) << c.name << ": the record is not brought up to date";
    }
}

// Tiles the caller knows to be alike are not looked at: their changes are
// neither reported nor taken into the record.
TEST(ChangedBlocks, OnlyTilesThatMayDifferAreCompared) {
    std::vector<uint8_t> shown(Width * Height, 0);
    std::vector<uint8_t> now(Width * Height, 1);
    const PlaneBytes plane{now.data(), Width, shown.data(), Width};
    // 3 x 4 tiles; only the middle one of the second row may differ.
    const std::vector<uint8_t> mayDiffer{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ChangedBlocks({&plane, 1}, Width, Height, TileWidth, TileRows, mayDiffer),
              (std::vector<PixelRect>{{4, 2, 8, 4}}));
    EXPECT_EQ(shown[0], 0) << "a tile known alike was taken into the record";
    EXPECT_EQ(shown[2 * Width + 4], 1);
}

// Every form finds the same rectangles and leaves the same record, on rows
// around the fast form's 32 bytes and in tiles of 16 and 32 (which it takes
// two halves at a time) and of 8 (which it leaves to the plain pass): changes
// scattered single, in runs across a 32's and a tile's edge, and everywhere.
TEST(ChangedBlocks, EveryFormFindsTheSameChanges) {
    struct Frame {
        const char* name;
        int everyNth;   // one pixel in this many changed, at random
        int runLength;  // or runs of this many, from the 32's last byte on
    };
    const Frame frames[] = {{"scattered", 97, 0}, {"dense", 2, 0}, {"runs over edges", 0, 3}};
    constexpr int Tall = 35;
    for (const int tile : {8, 16, 32}) {
        for (const int wide : {1, 31, 32, 33, 47, 63, 64, 65, 130}) {
            for (const Frame& frame : frames) {
                std::mt19937 random(static_cast<unsigned>(wide * 131 + tile));
                std::vector<uint8_t> shownStart(static_cast<std::size_t>(wide * Tall));
                for (uint8_t& v : shownStart) {
                    v = static_cast<uint8_t>(random());
                }
                std::vector<uint8_t> now = shownStart;
                for (int y = 0; y < Tall; ++y) {
                    for (int x = 0; x < wide; ++x) {
                        const bool changed =
                            frame.everyNth > 0
                                ? random() % static_cast<unsigned>(frame.everyNth) == 0
                                : (x + 1) % 32 < frame.runLength && y % 3 == 0;
                        if (changed) {
                            now[static_cast<std::size_t>(y * wide + x)] ^= 0x40;
                        }
                    }
                }
                std::vector<uint8_t> plainShown = shownStart;
                const PlaneBytes plainPlane{now.data(), wide, plainShown.data(), wide};
                const std::vector<PixelRect> expected =
                    ChangedBlocks({&plainPlane, 1}, wide, Tall, tile, tile, {}, CodeForm::Plain);
                for (const CodeForm form : FastForms()) {
                    std::vector<uint8_t> shown = shownStart;
                    const PlaneBytes plane{now.data(), wide, shown.data(), wide};
                    EXPECT_EQ(ChangedBlocks({&plane, 1}, wide, Tall, tile, tile, {}, form),
                              expected)
                        << NameOf(form) << ", " << frame.name << ", " << wide << " wide, tiles of "
                        << tile;
                    EXPECT_EQ(shown, now) << NameOf(form) << ", " << frame.name << ", " << wide
                                          << " wide: the record is not brought up to date";
                }
            }
        }
    }
}

// A frame changed in more than half of its 12 tiles goes whole, judged on
// each row of tiles' middle row (rows 1, 3, 5 and the last, 6): a tile
// counts when any plane differs there; the record is only read.
struct MostlyCase {
    const char* name;
    std::vector<std::pair<int, int>> changed;  // (x, y) of each changed pixel
    bool mostly;
};

class MostlyChangedCases : public testing::TestWithParam<MostlyCase> {};

TEST_P(MostlyChangedCases, JudgeOnTheMiddleRows) {
    for (const int planeCount : {1, 3}) {
        PlanesBesideRecord frame(planeCount, GetParam().changed);
        const auto before = frame.shown;
        EXPECT_EQ(MostlyChanged(frame.planes, Width, Height, TileWidth, TileRows),
                  GetParam().mostly)
            << GetParam().name << ", " << planeCount << " planes";
        EXPECT_EQ(frame.shown, before) << "the record was written";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MostlyChangedCases,
    testing::Values(
        MostlyCase{"still", {}, false},
        MostlyCase{"seven tiles of twelve",
                   {{0, 1}, {4, 1}, {8, 1}, {0, 3}, {5, 3}, {9, 3}, {3, 5}},
                   true},
        MostlyCase{"six tiles, half", {{0, 1}, {4, 1}, {8, 1}, {0, 3}, {5, 3}, {9, 3}}, false},
        MostlyCase{
            "one tile changed in many pixels", {{4, 1}, {5, 1}, {6, 1}, {7, 1}, {4, 0}}, false},
        MostlyCase{"the last row and the cropped column count",
                   {{0, 6}, {4, 6}, {9, 6}, {9, 1}, {9, 3}, {9, 5}, {0, 5}},
                   true},
        MostlyCase{"every tile, but off the middle rows",
                   {{0, 0}, {4, 0}, {8, 0}, {0, 2}, {4, 2}, {8, 2}, {0, 4}, {4, 4}, {8, 4}},
                   false}),
    [](const testing::TestParamInfo<MostlyCase>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        std::erase(name, ',');
        return name;
    });

}  // namespace
