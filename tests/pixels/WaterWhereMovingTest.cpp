// The wave step over the moving tiles against the full step: long runs of the
// water scenes and of everything else that writes the field, on fields of many
// sizes, both neighbourhoods and every form; after each step both pages must
// equal the full step's, and the record must name exactly the tiles whose
// cells changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "RunnableForms.h"
#include "WaterFieldFixture.h"
#include "app/BuildTables.h"
#include "core/RandomBelow.h"
#include "water/HeightField.h"
#include "water/MovedTiles.h"
#include "water/PropagateRipples.h"
#include "water/SceneDrops.h"
#include "water/SceneMotion.h"

namespace {

constexpr int Side = MovedTiles::Side;

// What happens to the field before each frame's step, made afresh for every run
// once the field is sized and still.
using Frame = std::function<void(int frame, std::mt19937& random)>;

struct Scene {
    std::string name;
    int columns;
    int rows;
    int frames;
    std::function<Frame()> start;
};

Frame Rain(int columns, int rows) {
    return [rain = RainDrops(columns - 1, rows - 1)](int, std::mt19937&) { rain(); };
}

Frame SailerAndBouncer(int columns, int rows) {
    auto drops = std::make_shared<PlayWaterDrops>(columns - 1, rows - 1);
    return [drops](int, std::mt19937&) { (*drops)(); };
}

// Pointer drops now and then, anywhere on or around the field: on the edges
// (refused or not), across tiles' borders, some deep enough that heights leave
// the narrow sums' limit.
Frame Pointer(int columns, int rows) {
    return [columns, rows](int, std::mt19937& random) {
        if (random() % 3 != 0) {
            return;
        }
        std::uniform_int_distribution<int> x(-3, columns + 2);
        std::uniform_int_distribution<int> y(-3, rows + 2);
        std::uniform_int_distribution<int> radius(0, 16);
        const int16_t strengths[] = {-4, -64, 25, -500, 3000};
        StampDrop(x(random), y(random), radius(random), strengths[random() % std::size(strengths)]);
    };
}

// Rain, and besides it what else may write the field: single cells written
// through both accessors (page 0's cells reaching into page 1 as well), the
// pages named afresh as a new scene names them, a frame whose pages are not
// exchanged, and a frame of the full step.
Frame RainAndOtherWriters(int columns, int rows) {
    return
        [rain = RainDrops(columns - 1, rows - 1), columns, rows](int frame, std::mt19937& random) {
            rain();
            std::uniform_int_distribution<int> x(0, columns - 1);
            std::uniform_int_distribution<int> y(0, rows - 1);
            const auto height = static_cast<int16_t>(random() % 200);
            switch (frame % 37) {
                case 5:
                    HeightField[static_cast<int>(random() % 2)][x(random)][y(random)] = height;
                    break;
                case 11:
                    HeightField.Cells(
                        0)[HeightField.PageCells() + static_cast<std::size_t>(y(random))] = height;
                    break;
                case 17:
                    CurrentPage = 0;
                    NextPage = 1;
                    break;
                case 23:
                    std::swap(CurrentPage, NextPage);  // undoes the last exchange
                    break;
                case 29:
                    PropagateRipplesTwelve(CodeForm::Plain);
                    std::swap(CurrentPage, NextPage);
                    break;
                default:
                    break;
            }
        };
}

// A still field but for one deep drop in a corner and rain far from it: the
// spans near the drop take the wide sums, the others the narrow ones.
Frame DeepCornerAndRain(int columns, int rows) {
    return [rain = RainDrops(columns - 1, rows - 1)](int frame, std::mt19937&) {
        if (frame == 0) {
            StampDrop(20, 20, 12, 3000);
        }
        rain();
    };
}

const Scene Scenes[] = {
    {"rain, the window's field", 277, 186, 400, [] { return Rain(277, 186); }},
    {"sailer and bouncer, the window's field", 277, 186, 400,
     [] { return SailerAndBouncer(277, 186); }},
    {"pointer, the window's field", 277, 186, 400, [] { return Pointer(277, 186); }},
    {"pointer, 15 x 9", 15, 9, 200, [] { return Pointer(15, 9); }},
    {"pointer, 40 x 3", 40, 3, 200, [] { return Pointer(40, 3); }},
    // Shorter than a run of 16 updated rows by one, and just tall enough.
    {"pointer, 70 x 19", 70, 19, 200, [] { return Pointer(70, 19); }},
    {"pointer, 70 x 20", 70, 20, 200, [] { return Pointer(70, 20); }},
    // A last tile row of 1, 2, 3 and 8 updated rows; a last tile column of 1.
    {"pointer, 97 x 67", 97, 67, 300, [] { return Pointer(97, 67); }},
    {"pointer, 129 x 99", 129, 99, 300, [] { return Pointer(129, 99); }},
    {"pointer, 65 x 36", 65, 36, 300, [] { return Pointer(65, 36); }},
    {"rain, 161 x 170", 161, 170, 300, [] { return Rain(161, 170); }},
    {"rain and other writers, the window's field", 277, 186, 500,
     [] { return RainAndOtherWriters(277, 186); }},
    {"a deep drop and rain, 300 x 200", 300, 200, 300, [] { return DeepCornerAndRain(300, 200); }},
    {"rain, 1921 x 1081", 1921, 1081, 12, [] { return Rain(1921, 1081); }},
};

void FullStep(RippleNeighbourhood neighbourhood) {
    if (neighbourhood == RippleNeighbourhood::Twelve) {
        PropagateRipplesTwelve(CodeForm::Plain);
    } else {
        PropagateRipplesFour(CodeForm::Plain);
    }
}

bool SamePages(const HeightFieldPages& a, const HeightFieldPages& b) {
    return std::equal(a.Cells(0), a.Cells(0) + 2 * a.PageCells(), b.Cells(0));
}

// The step over the moving tiles from the field as it is, and the full step
// from the same field: whether both leave the same pages. The field is left
// as the tracked step made it; `before` takes the field as it was.
testing::AssertionResult TrackedStepIsTheFullStep(RippleNeighbourhood neighbourhood, CodeForm form,
                                                  HeightFieldPages& before) {
    before = HeightField;
    PropagateRipplesWhereMoving(neighbourhood, form);
    const HeightFieldPages tracked = HeightField;
    HeightField = before;
    FullStep(neighbourhood);
    const bool same = SamePages(tracked, HeightField);
    HeightField = tracked;
    if (same) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "the step over the moving tiles differs from the full step";
}

// Whether any cell of the tile differs between the two fields' page.
bool TileDiffers(const HeightFieldPages& a, const HeightFieldPages& b, int page, int tileX,
                 int tileY) {
    for (int x = tileX * Side; x < std::min((tileX + 1) * Side, a.Columns()); ++x) {
        const int16_t* columnA = a[page][x];
        const int16_t* columnB = b[page][x];
        for (int y = tileY * Side; y < std::min((tileY + 1) * Side, a.Rows()); ++y) {
            if (columnA[y] != columnB[y]) {
                return true;
            }
        }
    }
    return false;
}

std::string NameOf(RippleNeighbourhood neighbourhood) {
    return neighbourhood == RippleNeighbourhood::Twelve ? "twelve" : "four";
}

}  // namespace

class WaterWhereMovingTest : public WaterFieldTest {
protected:
    static void SetUpTestSuite() { BuildTables(); }
    void TearDown() override { HeightField.FitPicture(PictureWidth, PictureHeight); }
};

TEST_F(WaterWhereMovingTest, EqualsTheFullStepAndMarksExactlyTheTilesThatChanged) {
    for (const Scene& scene : Scenes) {
        for (const RippleNeighbourhood neighbourhood :
             {RippleNeighbourhood::Twelve, RippleNeighbourhood::Four}) {
            for (const CodeForm form : RunnableForms()) {
                SCOPED_TRACE(scene.name + ", " + NameOf(neighbourhood) + ", " + NameOf(form));
                HeightField.Resize(scene.columns, scene.rows);
                CurrentPage = 0;
                NextPage = 1;
                ClearHeightField();
                RandomState = 0;
                std::mt19937 random(31);
                const Frame frame = scene.start();
                for (int k = 0; k < scene.frames; ++k) {
                    frame(k, random);
                    HeightFieldPages before = HeightField;
                    ASSERT_TRUE(TrackedStepIsTheFullStep(neighbourhood, form, before))
                        << "frame " << k;
                    const HeightFieldPages& tracked = HeightField;
                    const MovedTiles& record = tracked.Moved();
                    for (int tileX = 0; tileX < record.TileColumns(); ++tileX) {
                        for (int tileY = 0; tileY < record.TileRows(); ++tileY) {
                            ASSERT_EQ(record.Moved(NextPage, tileX, tileY),
                                      TileDiffers(before, tracked, NextPage, tileX, tileY))
                                << "frame " << k << ", tile " << tileX << ", " << tileY;
                        }
                    }
                    std::swap(CurrentPage, NextPage);
                }
            }
        }
    }
}

// The scene's frames switch from one neighbourhood to the other halfway, as
// the builds never do: the step two before was another rule's, so nothing may
// be left alone on its account.
TEST_F(WaterWhereMovingTest, EqualsTheFullStepWhenTheNeighbourhoodChanges) {
    for (const CodeForm form : RunnableForms()) {
        SCOPED_TRACE(NameOf(form));
        HeightField.FitPicture(PictureWidth, PictureHeight);
        ClearHeightField();
        RandomState = 0;
        const RainDrops rain(PictureWidth, PictureHeight);
        for (int k = 0; k < 300; ++k) {
            const RippleNeighbourhood neighbourhood =
                (k / 50) % 2 == 0 ? RippleNeighbourhood::Twelve : RippleNeighbourhood::Four;
            if (k < 200) {
                rain();  // then the water settles, so that still tiles are many
            }
            HeightFieldPages before = HeightField;
            ASSERT_TRUE(TrackedStepIsTheFullStep(neighbourhood, form, before)) << "frame " << k;
            std::swap(CurrentPage, NextPage);
        }
    }
}
