// The wave step and the water's drawing, in every form this processor runs,
// against their plain forms: random surfaces, extreme heights whose
// differences wrap at 16 bits and whose slopes lie far outside the table,
// every possible sum of neighbours, tables of several shapes, and targets of
// odd sizes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "RunnableForms.h"
#include "SameBlock.h"
#include "WaterFieldFixture.h"
#include "app/BuildTables.h"
#include "core/LookupTables.h"
#include "core/TDIB.h"
#include "water/HeightField.h"
#include "water/PropagateRipples.h"
#include "water/Refraction.h"
#include "water/RenderWater.h"

namespace {

using Pages = std::vector<int16_t>;  // both pages, as HeightField holds them

Pages SavePages() {
    return {&HeightField[0][0][0], &HeightField[0][0][0] + 2 * HeightField.PageCells()};
}

void LoadPages(const Pages& pages) {
    std::memcpy(&HeightField[0][0][0], pages.data(), 2 * HeightField.PageCells() * sizeof(int16_t));
}

// Kinds of surface: each fills every cell of both pages, the outer rings too.
struct Surface {
    std::string name;
    std::function<int16_t(std::mt19937&)> height;
};

const std::vector<Surface>& Surfaces() {
    static const std::vector<Surface> surfaces = {
        {"any 16-bit height",
         [](std::mt19937& random) {
             return static_cast<int16_t>(std::uniform_int_distribution<int>(-32768, 32767)(random));
         }},
        {"only the extremes",
         [](std::mt19937& random) {
             constexpr int16_t extremes[] = {-32768, -32767, -1, 0, 1, 32766, 32767};
             return extremes[std::uniform_int_distribution<int>(0, 6)(random)];
         }},
        {"slopes around the table's steps",
         [](std::mt19937& random) {
             return static_cast<int16_t>(std::uniform_int_distribution<int>(-300, 300)(random));
         }},
        // The table's shifts are slope / 16 up to 139 and one more from 140
        // on; slopes on both sides of that step, most cells gentle.
        {"slopes up to +-150",
         [](std::mt19937& random) {
             return static_cast<int16_t>(std::uniform_int_distribution<int>(-75, 75)(random));
         }},
        {"small ripples",
         [](std::mt19937& random) {
             return static_cast<int16_t>(std::uniform_int_distribution<int>(-20, 20)(random));
         }},
        // Twelve heights of one sign give sums of +-32760, the largest that
        // fit 16 bits, and with 2731 +-32772, which do not: a sum taken in
        // 16 bits would wrap.
        {"heights of +-2730",
         [](std::mt19937& random) { return static_cast<int16_t>(random() % 2 ? 2730 : -2730); }},
        {"heights of +-2731",
         [](std::mt19937& random) { return static_cast<int16_t>(random() % 2 ? 2731 : -2731); }}};
    return surfaces;
}

void FillBothPages(const Surface& surface, std::mt19937& random) {
    for (int16_t& h : std::span(&HeightField[0][0][0], std::size_t{2} * HeightField.PageCells())) {
        h = surface.height(random);
    }
}

// Differs from its neighbours in every direction and is never 0, so that a
// wrong shift and a read outside the picture both show.
TDIB HashedPicture(int width, int height) {
    TDIB picture;
    picture.SetSize(width, height, 8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.SetPixel(x, y, 1 + (x * 37 + y * 101) % 255);
        }
    }
    return picture;
}

// Every byte of the block set, padding included, so that stray writes show.
TDIB MarkedTarget(int width, int height) {
    TDIB target;
    target.SetSize(width, height, 8);
    std::memset(target.PBits(), 0xEE, target.Size());
    return target;
}

struct Step {
    std::string name;
    void (*form)(CodeForm);
    int border;  // rings the step leaves alone
    int neighbours;
    int divisor;
};

const Step Twelve{"twelve", PropagateRipplesTwelve, 2, 12, 6};
const Step Four{"four", PropagateRipplesFour, 1, 4, 2};

// The new height of a cell whose neighbours sum to `sum`, written out: the
// truncating division, the 16-bit wrap of the difference, the arithmetic shift.
int16_t StepResult(int32_t sum, int divisor, int16_t older) {
    const auto twiceMean = static_cast<int16_t>(sum / divisor);
    const auto d = static_cast<int16_t>(twiceMean - older);
    return static_cast<int16_t>(d - (d >> 4));
}

// A table shaped as the refraction law's, by quarters of the slope, with
// shifts up to `largest`.
std::function<uint8_t(int)> QuarterShifts(int largest) {
    return [largest](int index) {
        const int slope = index - SlopeOffset;
        const int quarter = std::min((slope < 0 ? -slope : slope) >> 2, 63);
        return static_cast<uint8_t>(quarter * largest / 63);
    };
}

void RenderPlain(const TDIB& picture, TDIB& target, const Refraction& refraction) {
    RenderWater(picture, target, refraction, CodeForm::Plain);
}

}  // namespace

class WaterFormsTest : public WaterFieldTest {
protected:
    static void SetUpTestSuite() { BuildTables(); }
};

TEST_F(WaterFormsTest, StepEqualsThePlainStepOnRandomSurfaces) {
    std::mt19937 random(6);
    for (const Step* step : {&Twelve, &Four}) {
        for (const Surface& surface : Surfaces()) {
            for (const uint8_t current : {0, 1}) {
                FillBothPages(surface, random);
                CurrentPage = current;
                NextPage = static_cast<uint8_t>(1 - current);
                const Pages before = SavePages();
                step->form(CodeForm::Plain);
                const Pages expected = SavePages();
                for (CodeForm form : FastForms()) {
                    LoadPages(before);
                    step->form(form);
                    ASSERT_EQ(SavePages(), expected)
                        << step->name << " neighbours, " << surface.name << ", current page "
                        << int{current} << ", " << NameOf(form);
                }
            }
        }
    }
}

// Cells far enough apart have neighbourhoods of their own, so each of them can
// be given any sum S: the sweep sends every S from 12 x -32768 to 12 x 32767
// (4 x for the four neighbours) through each form's division, against the
// integer S / n truncated toward zero, with any older height.
TEST_F(WaterFormsTest, StepDividesEverySumExactly) {
    std::mt19937 random(7);
    for (const Step* step : {&Twelve, &Four}) {
        const int spacing = 2 * step->border + 1;
        std::vector<std::pair<int, int>> cells;
        for (int x = step->border; x <= HeightField.Columns() - 1 - step->border; x += spacing) {
            for (int y = step->border; y <= HeightField.Rows() - 1 - step->border; y += spacing) {
                cells.emplace_back(x, y);
            }
        }
        const int32_t lowest = step->neighbours * -32768;
        const int32_t highest = step->neighbours * 32767;
        for (CodeForm form : RunnableForms()) {
            SCOPED_TRACE(step->name + " neighbours, " + NameOf(form));
            int32_t sum = lowest;
            while (sum <= highest) {
                FillPage(CurrentPage, 0);
                std::vector<std::pair<int32_t, int16_t>> given;  // sum, older height
                for (const auto& [x, y] : cells) {
                    if (sum > highest) {
                        break;
                    }
                    // Neighbours of near-equal heights adding up to sum.
                    const int32_t share = sum / step->neighbours;
                    const int32_t rest = sum % step->neighbours;
                    std::vector<int16_t> heights(step->neighbours, static_cast<int16_t>(share));
                    for (int k = 0; k < (rest < 0 ? -rest : rest); ++k) {
                        heights[k] = static_cast<int16_t>(share + (rest < 0 ? -1 : 1));
                    }
                    int k = 0;
                    const auto now = HeightField[CurrentPage];
                    for (int dx = -2; dx <= 2; ++dx) {
                        for (int dy = -2; dy <= 2; ++dy) {
                            const int distance = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
                            const bool twelve = distance != 0 && distance <= 2;
                            const bool four = distance == 1;
                            if (step->neighbours == 12 ? twelve : four) {
                                now[x + dx][y + dy] = heights[k++];
                            }
                        }
                    }
                    const auto older = static_cast<int16_t>(random());
                    HeightField[NextPage][x][y] = older;
                    given.emplace_back(sum, older);
                    ++sum;
                }
                step->form(form);
                for (std::size_t n = 0; n < given.size(); ++n) {
                    const auto [x, y] = cells[n];
                    const auto [s, older] = given[n];
                    ASSERT_EQ(HeightField[NextPage][x][y], StepResult(s, step->divisor, older))
                        << "sum " << s;
                }
            }
        }
    }
}

struct TargetSize {
    int width;
    int height;
};

// The program's size, one larger than the field, odd sizes with row padding,
// sizes cut inside the last band and column, around one block of 16 columns,
// and the tiny.
constexpr TargetSize TargetSizes[] = {{276, 185}, {277, 186}, {300, 200}, {281, 190}, {200, 100},
                                      {13, 7},    {275, 170}, {276, 184}, {1, 1},     {8, 17},
                                      {16, 20},   {17, 33},   {18, 40},   {33, 18},   {47, 9}};

TEST_F(WaterFormsTest, RenderEqualsThePlainRenderOnRandomSurfacesAndOddSizes) {
    std::mt19937 random(8);
    const TDIB pictures[] = {HashedPicture(276, 185), HashedPicture(101, 61),
                             HashedPicture(320, 240)};
    for (const Surface& surface : Surfaces()) {
        FillBothPages(surface, random);
        for (const TDIB& picture : pictures) {
            for (const TargetSize& size : TargetSizes) {
                TDIB expected = MarkedTarget(size.width, size.height);
                RenderPlain(picture, expected, WaterRefraction);
                for (CodeForm form : FastForms()) {
                    TDIB target = MarkedTarget(size.width, size.height);
                    RenderWater(picture, target, WaterRefraction, form);
                    ASSERT_TRUE(SameBlock(target, expected))
                        << surface.name << ", picture " << picture.Width() << " x "
                        << picture.Height() << ", target " << size.width << " x " << size.height
                        << ", " << NameOf(form);
                }
            }
        }
    }
}

// The vector form looks shifts up by quarters of the slope, which only a
// table shaped as the refraction law's allows: tables of other shapes, and one
// with larger shifts, must give the same frames as the plain form as well.
TEST_F(WaterFormsTest, RenderFollowsTheTableWhateverItHolds) {
    std::mt19937 random(9);
    const TDIB picture = HashedPicture(276, 185);
    FillBothPages(Surfaces()[2], random);
    struct Table {
        std::string name;
        std::function<uint8_t(int)> entry;
        bool byQuarters;  // whether the vector form can draw it
    };
    const std::vector<Table> tables = {
        {"built", [](int index) { return RefractionTable[index]; }, true},
        {"lopsided: falling slopes shift further",
         [](int index) {
             const int slope = index - SlopeOffset;
             return static_cast<uint8_t>(slope < 0 ? -slope / 12 : slope / 16);
         },
         false},
        {"not constant over four slopes", [](int index) { return static_cast<uint8_t>(index % 3); },
         false},
        {"every slope shifts by 1", [](int) { return uint8_t{1}; }, false},
        {"shift 0 for slope 0 only",
         [](int index) { return static_cast<uint8_t>(index == SlopeOffset ? 0 : 1); }, false},
        {"shifts up to 40", QuarterShifts(40), true},
        {"shifts up to 120, too far for 16-bit offsets", QuarterShifts(120), false},
    };
    for (const Table& t : tables) {
        uint8_t table[SlopeCount];
        for (int index = 0; index < SlopeCount; ++index) {
            table[index] = t.entry(index);
        }
        const Refraction refraction = PrepareRefraction(table);
        EXPECT_EQ(refraction.byQuarters, t.byQuarters) << t.name;
        for (const TargetSize& size : {TargetSize{276, 185}, TargetSize{300, 200}}) {
            TDIB expected = MarkedTarget(size.width, size.height);
            RenderPlain(picture, expected, refraction);
            for (CodeForm form : FastForms()) {
                TDIB target = MarkedTarget(size.width, size.height);
                RenderWater(picture, target, refraction, form);
                ASSERT_TRUE(SameBlock(target, expected))
                    << t.name << ", " << size.width << " x " << size.height << ", " << NameOf(form);
            }
        }
    }
}

// A changed picture shows at once, however few of its pixels changed.
TEST_F(WaterFormsTest, RenderSeesThePictureAsItIsNow) {
    TDIB picture = HashedPicture(276, 185);
    HeightField[NextPage][100][100] = 500;
    for (CodeForm form : RunnableForms()) {
        TDIB first = MarkedTarget(276, 185);
        RenderWater(picture, first, WaterRefraction, form);
        picture.SetPixel(10, 10, 0);
        picture.SetPixel(250, 170, 0);
        TDIB second = MarkedTarget(276, 185);
        RenderWater(picture, second, WaterRefraction, form);
        TDIB expected = MarkedTarget(276, 185);
        RenderPlain(picture, expected, WaterRefraction);
        EXPECT_FALSE(SameBlock(first, second)) << NameOf(form);
        EXPECT_TRUE(SameBlock(second, expected)) << NameOf(form);
        picture = HashedPicture(276, 185);
    }
}

// The fast form keeps a copy of the picture from frame to frame and refreshes
// it row by row: a change confined to the picture's last row or last column,
// the edges of that copy, must show in the very next frame as in the plain
// form's. The first frame fills the copy with the picture as it was.
TEST_F(WaterFormsTest, RenderSeesAChangeAtThePicturesLastRowAndColumn) {
    if (FastForms().empty()) {
        GTEST_SKIP() << "this processor runs only the plain form";
    }
    struct Change {
        std::string name;
        bool lastRow;
        bool lastColumn;
        bool surfaceToo;  // the heights under the last row and column rise as well
    };
    const Change changes[] = {{"the last row", true, false, false},
                              {"the last column", false, true, false},
                              {"the last row and column", true, true, false},
                              {"the last row and column and the surface there", true, true, true}};
    std::mt19937 random(10);
    for (const TargetSize picture : {TargetSize{276, 185}, TargetSize{101, 61}}) {
        for (const bool rippled : {false, true}) {
            for (const Change& change : changes) {
                for (CodeForm form : FastForms()) {
                    SCOPED_TRACE(change.name + ", picture " + std::to_string(picture.width) +
                                 " x " + std::to_string(picture.height) +
                                 (rippled ? ", rippled" : ", still") + ", " + NameOf(form));
                    if (rippled) {
                        FillBothPages(Surfaces()[4], random);
                    } else {
                        FillPage(0, 0);
                        FillPage(1, 0);
                    }
                    TDIB shown = HashedPicture(picture.width, picture.height);
                    TDIB first = MarkedTarget(276, 185);
                    RenderWater(shown, first, WaterRefraction, form);

                    const int lastColumn = picture.width - 1;
                    const int lastRow = picture.height - 1;
                    for (int x = 0; change.lastRow && x <= lastColumn; ++x) {
                        shown.SetPixel(x, lastRow, 0);  // never 0 in the hashed picture
                    }
                    for (int y = 0; change.lastColumn && y <= lastRow; ++y) {
                        shown.SetPixel(lastColumn, y, 0);
                    }
                    for (int x = 0; change.surfaceToo && x < HeightField.Columns(); ++x) {
                        for (int y = 0; y < HeightField.Rows(); ++y) {
                            if (x >= lastColumn || y >= lastRow) {
                                HeightField[NextPage][x][y] = 60;
                            }
                        }
                    }
                    TDIB expected = MarkedTarget(276, 185);
                    RenderPlain(shown, expected, WaterRefraction);
                    ASSERT_FALSE(SameBlock(expected, first)) << "the change does not show";

                    TDIB second = MarkedTarget(276, 185);
                    RenderWater(shown, second, WaterRefraction, form);
                    ASSERT_TRUE(SameBlock(second, expected));
                }
            }
        }
    }
}
