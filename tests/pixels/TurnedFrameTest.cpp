/*
 * Checks TurnedFrameDrawer, which fills a working image with a turned picture and darkens the
 * pixels whose source falls outside it. The expected results come from a slow reference written
 * here: ReferenceAngleIndex picks a table index, ReferenceSource turns it into a source position,
 * and ReferenceFrame copies or decays pixel by pixel. SourcesShown works the other way, recovering
 * from drawn images which source pixel was used, and ExpectMappings compares that with listed
 * positions. The remaining tests cover decay, pictures that change between frames, and rejected
 * images. The sine and cosine tables have to be built before any of this runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RunnableForms.h"
#include "SameBlock.h"
#include "app/BuildTables.h"
#include "core/LookupTables.h"
#include "core/TDIB.h"
#include "effects/TurnRule.h"
#include "effects/TurnedFrameDrawer.h"

namespace {

constexpr int W = 276;
constexpr int H = 185;

template <typename Value>
TDIB MakeImage(int width, int height, Value value) {
    TDIB image;
    image.SetSize(width, height, 8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.SetPixel(x, y, value(x, y));
        }
    }
    return image;
}

TDIB Uniform(int width, int height, int value) {
    return MakeImage(width, height, [value](int, int) { return value; });
}

// A picture whose neighbouring pixels all differ.
TDIB HashedPicture(int width, int height) {
    // The products are unsigned, so their overflow wraps by definition, and the mask leaves 0 to
    // 255. For (1, 0) the product 2654435761 shifted right by 7 is 20737779, whose low byte is
    // 243.
    return MakeImage(width, height, [](int q, int r) {
        return static_cast<int>(
                   (static_cast<uint32_t>(q) * 2654435761u ^ static_cast<uint32_t>(r) * 40503u) >>
                   7) &
               255;
    });
}

// Working-image contents to decay from: every value, small ones included.
TDIB VariedWorkingImage(int width, int height) {
    return MakeImage(width, height, [](int x, int y) { return (x * 3 + y * 7) & 255; });
}

// Only EDIBError is caught here. An exception of another type passes through to the test
// framework, which reports the test as failed.
template <typename F>
std::string ErrorOf(F f) {
    try {
        f();
    } catch (const EDIBError& error) {
        return error.what();
    }
    return "";
}

// ---- The plain reference: the rules word for word, per pixel and per frame,
// ---- through the clipping pixel operations. It shares no code with effects/.

int32_t ReferenceAngleIndex(AngleRule rule, int32_t i, int32_t dx, int32_t dy, int32_t cx,
                            int32_t cy) {
    const double R = std::sqrt(static_cast<double>(cx * cx + cy * cy));
    // The Distort2 radius is three quarters of the distance from the centre to corner (0, 0). For
    // 276 x 185 the centre is (138, 92), so R is about 165.86 and R2 about 124.39.
    const double R2 = 0.75 * std::sqrt(static_cast<double>(cx * cx + cy * cy));
    const int32_t distanceSquared = dx * dx + dy * dy;
    int32_t k = 0;
    switch (rule) {
        case AngleRule::Rotate:
            // The index advances by 8 per frame from 384. Frame 16 gives 512, which the final mask
            // turns into 0, and frame 64 gives 896, which comes back to 384.
            k = 8 * i + 384;
            break;
        case AngleRule::Distort: {
            const double rho = std::sqrt(static_cast<double>(distanceSquared)) / R;
            // The mask lets the ring index run through the table twice between the centre and the
            // corner. At distance 20, rho is about 0.1206 and j is 123; at the corner rho is 1 and
            // 1024 wraps to 0.
            const int32_t j = static_cast<int32_t>(1024.0 * rho) & 511;
            const double turn = static_cast<double>(8 * i) * static_cast<double>(SinTable[j]);
            k = static_cast<int32_t>(turn) + 384;
            break;
        }
        case AngleRule::Distort2: {
            // tau is 1 at the centre, 0 at distance R2 and negative beyond it, so the outer pixels
            // turn the opposite way. At the corner tau is about -1/3, and with i = 64 the turn is
            // about -170.67, truncated to -170, which gives k = 214.
            const double tau = 1.0 - std::sqrt(static_cast<double>(distanceSquared)) / R2;
            const double turn = static_cast<double>(8 * i) * tau;
            k = static_cast<int32_t>(turn) + 384;
            break;
        }
    }
    // Brings the index into the table's range of 0 to 511. A negative k wraps as well: -100 & 511
    // is 412.
    return k & 511;
}

// A picture position, q being the column and r the row. ReferenceSource may return one outside the
// picture, so the caller has to check both before reading.
struct Position {
    int32_t q;
    int32_t r;
};

// Works backwards from a working pixel to the picture pixel it shows, by rotating the offset from
// the centre. Going from target to source gives each target pixel exactly one result, with no gaps
// to fill.
Position ReferenceSource(AngleRule rule, int32_t i, int32_t x, int32_t y, int32_t width,
                         int32_t height) {
    const int32_t cx = width / 2;
    const int32_t cy = height / 2;
    const int32_t dx = x - cx;
    const int32_t dy = y - cy;
    const int32_t k = ReferenceAngleIndex(rule, i, dx, dy, cx, cy);
    const double s = SinTable[k];
    const double c = CosTable[k];
    const double P = dy * c;
    const double Q = dy * s;
    const double dxs = dx * s;
    const double dxc = dx * c;
    const double uSum = dxs + P;
    const double vSum = dxc - Q;
    // The casts truncate toward zero, so a sum between -1 and 1 becomes 0. Rounding or flooring
    // would select different source pixels and break the listed mappings.
    const auto u = static_cast<int32_t>(uSum);
    const auto v = static_cast<int32_t>(vSum);
    // The column subtracts u while the row adds v. With k = 0 the sine is 0 and the cosine 1, so
    // pixel (138, 0) has dy = -92, u = -92 and v = 0, and shows (138 + 92, 92) = (230, 92).
    return Position{cx - u, cy + v};
}

// Updates target in place. A pixel without a source depends on what the target held before, so
// frames of a run must be drawn in order on the same image. The loops follow the picture's size,
// and the target is expected to match it.
void ReferenceFrame(AngleRule rule, int32_t i, const TDIB& picture, TDIB& target) {
    const int width = picture.Width();
    const int height = picture.Height();
    const int step = rule == AngleRule::Rotate ? 4 : 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Position p = ReferenceSource(rule, i, x, y, width, height);
            // Both upper bounds are exclusive. Column width can really occur: with width 276 and u
            // = -138 the source column is 138 + 138 = 276, one past the last.
            if (0 <= p.q && p.q < width && 0 <= p.r && p.r < height) {
                target.SetPixel(x, y, picture.Pixel(p.q, p.r));
            } else {
                const int v = target.Pixel(x, y);
                // The subtraction stops at 0 instead of going negative. With a step of 4, 5
                // becomes 1, while 4 and 3 both become 0.
                target.SetPixel(x, y, v > step ? v - step : 0);
            }
        }
    }
}

// The frame parameters of a whole run, in order.
std::vector<int> RunFrames(AngleRule rule) {
    std::vector<int> frames;
    switch (rule) {
        case AngleRule::Rotate:
            for (int i = 0; i <= 64; ++i) {
                frames.push_back(i);
            }
            break;
        case AngleRule::Distort:
            for (int i = 0; i <= 16; ++i) {
                frames.push_back(i);
            }
            // Frame 16 occurs twice in a row here, once ending the way up and once starting the
            // way down, so the run has 34 frames.
            for (int i = 16; i >= 0; --i) {
                frames.push_back(i);
            }
            break;
        case AngleRule::Distort2:
            for (int i = 0; i <= 63; ++i) {
                frames.push_back(i);
            }
            // The way up stops at 63 and the way down starts at 64, so 64 occurs once and the run
            // has 129 frames.
            for (int i = 64; i >= 0; --i) {
                frames.push_back(i);
            }
            break;
    }
    return frames;
}

// ---- Reading back which picture pixel every working pixel shows, from three
// ---- draws with pictures that encode the row, the low and the high byte of
// ---- the column. nullopt: the pixel decayed.

using SourceMap = std::vector<std::optional<Position>>;  // index y * W + x

// Relies on the mapping depending on the rule, the frame and the size but not on pixel values, so
// that three draws with different pictures describe the same mapping.
SourceMap SourcesShown(AngleRule rule, int i) {
    const TDIB rows = MakeImage(W, H, [](int, int r) { return r; });  // 0..184
    const TDIB columnsLow = MakeImage(W, H, [](int q, int) { return q & 255; });
    const TDIB columnsHigh = MakeImage(W, H, [](int q, int) { return q >> 8; });
    const uint8_t decayed = static_cast<uint8_t>(255 - DecayStepOf(rule));  // 251 or 253

    // Starting from 255 keeps the decayed value above the largest row number, 184. A lower start
    // could make a decayed pixel look like a row.
    TDIB shownRows = Uniform(W, H, 255);
    TDIB shownLow = Uniform(W, H, 255);
    TDIB shownHigh = Uniform(W, H, 255);
    TurnedFrameDrawer(rule, rows).Draw(i, shownRows);
    TurnedFrameDrawer(rule, columnsLow).Draw(i, shownLow);
    TurnedFrameDrawer(rule, columnsHigh).Draw(i, shownHigh);

    SourceMap map(static_cast<std::size_t>(W * H));
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const int r = shownRows.Pixel(x, y);
            // A row number is at most 184, so 185 or more means the pixel decayed. The low column
            // byte is not checked here, since 251 and 253 are also valid column bytes.
            if (r >= H) {
                EXPECT_EQ(r, decayed);
                EXPECT_EQ(shownHigh.Pixel(x, y), decayed);
                continue;
            }
            // The shift binds tighter than the bitwise or. Column 275 is stored as low byte 19 and
            // high byte 1, and comes back as 19 | 256 = 275.
            map[y * W + x] = Position{shownLow.Pixel(x, y) | shownHigh.Pixel(x, y) << 8, r};
        }
    }
    return map;
}

// One expected result for working pixel (x, y). When decays is set, q and r are ignored and the
// lists fill them with 0.
struct MappingCase {
    int x;
    int y;
    bool decays;
    int q;  // shown picture pixel, when it does not decay
    int r;
};

std::string Describe(const MappingCase& c) {
    return "pixel (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
}

void ExpectMappings(AngleRule rule, int i, std::initializer_list<MappingCase> cases) {
    const SourceMap map = SourcesShown(rule, i);
    const TDIB picture = HashedPicture(W, H);
    TDIB target = Uniform(W, H, 255);
    TurnedFrameDrawer(rule, picture).Draw(i, target);
    for (const MappingCase& c : cases) {
        const std::optional<Position>& shown = map[c.y * W + c.x];
        if (c.decays) {
            EXPECT_FALSE(shown.has_value()) << Describe(c) << " should decay";
            EXPECT_EQ(target.Pixel(c.x, c.y), 255 - DecayStepOf(rule)) << Describe(c);
        } else {
            // A failed assertion leaves only this helper, so the remaining cases are skipped while
            // the calling test carries on. It also protects the dereferences that follow.
            ASSERT_TRUE(shown.has_value()) << Describe(c) << " decayed";
            EXPECT_EQ(shown->q, c.q) << Describe(c);
            EXPECT_EQ(shown->r, c.r) << Describe(c);
            EXPECT_EQ(target.Pixel(c.x, c.y), picture.Pixel(c.q, c.r)) << Describe(c);
        }
    }
}

class TurnedFrameTest : public ::testing::Test {
protected:
    // The reference functions read SinTable and CosTable directly, so a new test that uses them
    // needs this fixture or its own call to BuildTables.
    void SetUp() override { BuildTables(); }
};

// ---- Mappings of the known edge cases.

TEST_F(TurnedFrameTest, UprightFrameMappings) {
    // k = 384: the first and last frame of every run, whatever the rule.
    for (AngleRule rule : {AngleRule::Rotate, AngleRule::Distort, AngleRule::Distort2}) {
        SCOPED_TRACE(static_cast<int>(rule));
        // The upright frame is not an exact copy of the picture. Columns 137, 138 and 139 of row
        // 92 all show column 138, because offsets smaller than 1 truncate to 0, and (10, 20) shows
        // (11, 19).
        ExpectMappings(rule, 0,
                       {
                           {138, 92, false, 138, 92},
                           {137, 92, false, 138, 92},
                           {139, 92, false, 138, 92},
                           {0, 92, false, 1, 91},
                           {275, 92, false, 274, 93},
                           {10, 20, false, 11, 19},
                           {0, 0, true, 0, 0},
                           {275, 184, true, 0, 0},
                           // u = 138: source column 0 is read.
                           {0, 93, false, 0, 92},
                       });
    }
}

TEST_F(TurnedFrameTest, RotateFrame16TurnsAQuarter) {
    // k = 0: SinTable gives exactly 0 and CosTable exactly 1.
    ExpectMappings(AngleRule::Rotate, 16,
                   {
                       {138, 0, false, 230, 92},
                       {138, 184, false, 46, 92},
                       {137, 92, false, 138, 91},
                       {139, 92, false, 138, 93},
                       {0, 92, true, 0, 0},
                   });
}

TEST_F(TurnedFrameTest, RotateFrame32IsUpsideDown) {
    // The index is 8 * 32 + 384 = 640, masked to 128. The corners do not mirror exactly: the
    // centre column 138 has 138 columns to its left and 137 to its right, and truncation shortens
    // the offsets, so (0, 0) shows column 275 but (275, 184) shows column 2.
    ExpectMappings(AngleRule::Rotate, 32,
                   {
                       {0, 0, false, 275, 184},
                       {275, 184, false, 2, 0},
                       {0, 92, false, 275, 92},
                       {275, 92, false, 2, 92},
                   });
}

TEST_F(TurnedFrameTest, DistortAtSixteen) {
    const TDIB picture = HashedPicture(W, H);
    const TurnedFrameDrawer drawer(AngleRule::Distort, picture);
    const double R = DistortRadius(138, 92);
    EXPECT_EQ(DistortRing(DistortRho(20, 0, R)), 123);  // (158, 92)
    EXPECT_EQ(DistortRing(DistortRho(0, 31, R)), 191);  // (138, 123)
    EXPECT_EQ(DistortRho(-138, -92, R), 1.0);           // (0, 0)
    EXPECT_EQ(DistortRing(DistortRho(-138, -92, R)), 0);
    // The turn truncates to 127 at ring 123 and to 91 at ring 191, which gives 127 + 384 = 511 and
    // 91 + 384 = 475. At the corner the ring is 0, so there is no turn and the index stays 384.
    EXPECT_EQ(drawer.AngleIndex(16, 158, 92), 511);
    EXPECT_EQ(drawer.AngleIndex(16, 138, 123), 475);
    EXPECT_EQ(drawer.AngleIndex(16, 0, 0), 384);
    ExpectMappings(AngleRule::Distort, 16,
                   {
                       {158, 92, false, 138, 112},
                       {138, 123, false, 110, 105},
                       {0, 0, true, 0, 0},
                   });
}

TEST_F(TurnedFrameTest, Distort2AtSixtyFour) {
    const TDIB picture = HashedPicture(W, H);
    const TurnedFrameDrawer drawer(AngleRule::Distort2, picture);
    // The free function is expected to return the unmasked index, 8 * 64 + 384 = 896, whereas
    // AngleIndex on the next line gives the masked one, 896 - 512 = 384.
    EXPECT_EQ(Distort2AngleIndex(64, Distort2Tau(0, 0, Distort2Radius(138, 92))), 896);
    EXPECT_EQ(drawer.AngleIndex(64, 138, 92), 384);
    // This pixel lies 62 rows below the centre, about half of R2. tau is about 0.5016, the turn
    // truncates to 256, and 256 + 384 = 640 is masked to 128.
    EXPECT_EQ(drawer.AngleIndex(64, 138, 154), 128);
    EXPECT_EQ(drawer.AngleIndex(64, 0, 0), 214);
    ExpectMappings(AngleRule::Distort2, 64,
                   {
                       {138, 92, false, 138, 92},
                       {138, 154, false, 138, 31},
                       {0, 0, true, 0, 0},
                   });
}

// Pixels where double arithmetic (required here) and x87 extended arithmetic
// part ways; they pin the double choice.
TEST_F(TurnedFrameTest, ArithmeticIsDoubleNotExtended) {
    const TDIB picture = HashedPicture(W, H);
    // "distort2", i = 23, (96, 29): 184 x tau is exactly 72 in double (71.99999...
    // in extended, which would give k = 455).
    EXPECT_EQ(TurnedFrameDrawer(AngleRule::Distort2, picture).AngleIndex(23, 96, 29), 456);
    ExpectMappings(AngleRule::Distort2, 23,
                   {
                       {96, 29, false, 160, 20},
                       {180, 29, false, 213, 86},
                       {75, 50, false, 132, 17},
                   });
    // "distort", i = 16, row 0 near column 90 has k = 511: -51 + 9.2e-18 rounds to
    // -51 in double (extended keeps -50.99999... and truncates to -50).
    EXPECT_EQ(TurnedFrameDrawer(AngleRule::Distort, picture).AngleIndex(16, 87, 0), 511);
    // The rows show the truncated offset directly: 92 - 51 = 41 for column 87. Truncating to -50
    // would show row 42 instead.
    ExpectMappings(AngleRule::Distort, 16,
                   {
                       {87, 0, false, 230, 41},
                       {92, 0, false, 230, 46},
                   });
}

TEST_F(TurnedFrameTest, SourceColumnWDecaysAndColumnZeroIsRead) {
    // Rotate frame 1 (k = 392): pixel (267, 0) turns onto column 276 = W (u = -138)
    // of row 15, inside the rows, so it decays only because of the column.
    const Position outside = ReferenceSource(AngleRule::Rotate, 1, 267, 0, W, H);
    // Confirms the example before using it. If the tables changed and this pixel moved elsewhere,
    // the decay check below would no longer be about the column.
    ASSERT_EQ(outside.q, W);
    ASSERT_EQ(outside.r, 15);
    ExpectMappings(AngleRule::Rotate, 1, {{267, 0, true, 0, 0}});

    // Every frame of every run: column W always decays, column 0 is always read.
    for (AngleRule rule : {AngleRule::Rotate, AngleRule::Distort, AngleRule::Distort2}) {
        int columnW = 0;
        int columnZero = 0;
        // A sample of frames shared by the three rules. For Distort, 21, 40 and 64 lie beyond its
        // own run of 0 to 16, but the formula still defines an index for them.
        for (int i : {1, 5, 11, 16, 21, 40, 64}) {
            const SourceMap map = SourcesShown(rule, i);
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) {
                    const Position p = ReferenceSource(rule, i, x, y, W, H);
                    // A source row outside the picture makes the pixel decay whatever its column
                    // is, so such pixels say nothing about the column limits.
                    if (p.r < 0 || p.r >= H) {
                        continue;
                    }
                    const std::optional<Position>& shown = map[y * W + x];
                    if (p.q == W) {
                        ++columnW;
                        EXPECT_FALSE(shown.has_value()) << x << ", " << y << " frame " << i;
                    } else if (p.q == 0) {
                        ++columnZero;
                        ASSERT_TRUE(shown.has_value()) << x << ", " << y << " frame " << i;
                        EXPECT_EQ(shown->q, 0);
                        EXPECT_EQ(shown->r, p.r);
                    }
                }
            }
        }
        // The checks above sit inside conditions, so the counters make sure that both columns were
        // really met and the test did not pass without checking anything.
        EXPECT_GT(columnW, 0) << static_cast<int>(rule);
        EXPECT_GT(columnZero, 0) << static_cast<int>(rule);
    }
}

TEST_F(TurnedFrameTest, RotateFrame64EqualsFrame0) {
    const TDIB picture = HashedPicture(W, H);
    const TurnedFrameDrawer drawer(AngleRule::Rotate, picture);
    TDIB first = VariedWorkingImage(W, H);
    // Both images must start with the same contents, because pixels without a source keep a
    // darkened form of what was there.
    TDIB last = VariedWorkingImage(W, H);
    drawer.Draw(0, first);
    drawer.Draw(64, last);
    EXPECT_TRUE(SameBlock(first, last));
}

// ---- Decay.

struct DecayCase {
    AngleRule rule;
    int before;
    int after;
};

// For each rule the values lie around its step, where the result changes from clamped to
// subtracted, and at both ends of the byte range.
constexpr DecayCase DecayCases[] = {
    {AngleRule::Rotate, 0, 0},   {AngleRule::Rotate, 1, 0},       {AngleRule::Rotate, 4, 0},
    {AngleRule::Rotate, 5, 1},   {AngleRule::Rotate, 255, 251},   {AngleRule::Distort, 0, 0},
    {AngleRule::Distort, 2, 0},  {AngleRule::Distort, 3, 1},      {AngleRule::Distort, 255, 253},
    {AngleRule::Distort2, 0, 0}, {AngleRule::Distort2, 1, 0},     {AngleRule::Distort2, 2, 0},
    {AngleRule::Distort2, 3, 1}, {AngleRule::Distort2, 255, 253},
};

TEST_F(TurnedFrameTest, DecaySteps) {
    const TDIB picture = HashedPicture(W, H);
    EXPECT_EQ(TurnedFrameDrawer(AngleRule::Rotate, picture).DecayStep(), 4);
    EXPECT_EQ(TurnedFrameDrawer(AngleRule::Distort, picture).DecayStep(), 2);
    EXPECT_EQ(TurnedFrameDrawer(AngleRule::Distort2, picture).DecayStep(), 2);
    for (const DecayCase& c : DecayCases) {
        // (0, 0) and (275, 184) decay in the upright frame; (138, 92) shows itself.
        TDIB target = Uniform(W, H, c.before);
        TurnedFrameDrawer(c.rule, picture).Draw(0, target);
        EXPECT_EQ(target.Pixel(0, 0), c.after) << static_cast<int>(c.rule) << ": " << c.before;
        EXPECT_EQ(target.Pixel(275, 184), c.after);
        // At the centre both offsets are 0, so u and v are 0 whatever the angle, and the pixel
        // shows itself.
        EXPECT_EQ(target.Pixel(138, 92), picture.Pixel(138, 92));
    }
}

TEST_F(TurnedFrameTest, WhiteFadesToBlackAfter64Or128Decays) {
    const TDIB picture = HashedPicture(W, H);
    for (AngleRule rule : {AngleRule::Rotate, AngleRule::Distort}) {
        // The last decay is the one that clamps: 63 steps of 4 take 255 down to 3 and the 64th
        // gives 0, while 127 steps of 2 leave 1 and the 128th gives 0.
        const int decays = rule == AngleRule::Rotate ? 64 : 128;
        const TurnedFrameDrawer drawer(rule, picture);
        TDIB target = Uniform(W, H, 255);
        for (int n = 1; n <= decays; ++n) {
            drawer.Draw(0, target);
            ASSERT_EQ(target.Pixel(0, 0), n == decays ? 0 : 255 - n * drawer.DecayStep());
        }
    }
}

// ---- Every form of the drawer against the reference, which shares no code
// ---- with effects/: whole runs at the picture's size, chosen frames at sizes
// ---- that leave every remainder of eight pixels, rows with padding, and the
// ---- degenerate.

struct DrawnSize {
    int width;
    int height;
    // Selects the complete frame sequence of the rule. The other sizes use a short fixed list of
    // frames, which keeps the number of draws down.
    bool wholeRuns;
};

constexpr DrawnSize DrawnSizes[] = {{W, H, true},   {101, 61, false}, {40, 90, false},
                                    {1, 1, false},  {7, 3, false},    {9, 200, false},
                                    {15, 2, false}, {300, 5, false},  {277, 186, false},
                                    {13, 1, false}, {1, 13, false}};

const char* NameOf(AngleRule rule) {
    return rule == AngleRule::Rotate    ? "rotate"
           : rule == AngleRule::Distort ? "distort"
                                        : "distort2";
}

TEST_F(TurnedFrameTest, EveryFormEqualsTheReferenceAtEverySize) {
    for (const DrawnSize& size : DrawnSizes) {
        const TDIB picture = HashedPicture(size.width, size.height);
        for (AngleRule rule : {AngleRule::Rotate, AngleRule::Distort, AngleRule::Distort2}) {
            const TurnedFrameDrawer drawer(rule, picture);
            const std::vector<int> frames =
                size.wholeRuns ? RunFrames(rule) : std::vector<int>{0, 3, 5, 8, 16, 21, 40, 63, 64};
            for (CodeForm form : RunnableForms()) {
                // New images for each form, so that every form starts its run from the same
                // contents. Within a run they are kept from frame to frame, which lets decay
                // accumulate and be compared along the way.
                TDIB drawn = VariedWorkingImage(size.width, size.height);
                TDIB expected = VariedWorkingImage(size.width, size.height);
                // Padding bytes are not pixels: the frames leave them alone.
                drawn.PBits()[drawn.Size() - 1] = 0xA5;
                // The same byte is set in both images, so they still start equal at sizes where
                // the last byte of the block belongs to a pixel.
                expected.PBits()[expected.Size() - 1] = 0xA5;
                for (int i : frames) {
                    drawer.Draw(i, drawn, form);
                    ReferenceFrame(rule, i, picture, expected);
                    ASSERT_TRUE(SameBlock(drawn, expected))
                        << size.width << " x " << size.height << " " << NameOf(rule) << " i = " << i
                        << ", " << NameOf(form);
                }
            }
        }
    }
}

// The per-run precomputation of the angle index equals the rule's own.
TEST_F(TurnedFrameTest, PrecomputedAngleIndexEqualsTheRule) {
    const TDIB picture = HashedPicture(W, H);
    for (AngleRule rule : {AngleRule::Rotate, AngleRule::Distort, AngleRule::Distort2}) {
        const TurnedFrameDrawer drawer(rule, picture);
        for (int i : {0, 1, 3, 8, 16, 33, 63, 64}) {
            // Steps of 23 reach rows 0, 92 and 184, which are the first, the centre and the last.
            for (int y = 0; y < H; y += 23) {
                for (int x = 0; x < W; x += 17) {
                    ASSERT_EQ(drawer.AngleIndex(i, x, y),
                              ReferenceAngleIndex(rule, i, x - W / 2, y - H / 2, W / 2, H / 2))
                        << NameOf(rule) << " i = " << i << " at " << x << ", " << y;
                }
            }
        }
    }
}

// The picture is read afresh for every frame.
TEST_F(TurnedFrameTest, FramesSeeThePictureAsItIsNow) {
    TDIB picture = HashedPicture(W, H);
    const TurnedFrameDrawer drawer(AngleRule::Distort2, picture);
    for (CodeForm form : RunnableForms()) {
        // Restores the pixels that the previous form's pass set to 0. It assigns to the existing
        // object because the drawer was constructed with that one.
        picture = HashedPicture(W, H);
        TDIB before = VariedWorkingImage(W, H);
        drawer.Draw(30, before, form);
        for (int y = 0; y < H; y += 3) {
            for (int x = 0; x < W; x += 3) {
                picture.SetPixel(x, y, 0);
            }
        }
        // Starts from the same contents as the first draw and uses the same frame, so a difference
        // between the two results can only come from the picture.
        TDIB after = VariedWorkingImage(W, H);
        TDIB expected = VariedWorkingImage(W, H);
        drawer.Draw(30, after, form);
        ReferenceFrame(AngleRule::Distort2, 30, picture, expected);
        // Without this check the test could pass even if the changed pixels had no effect on the
        // frame.
        EXPECT_FALSE(SameBlock(before, after)) << NameOf(form);
        EXPECT_TRUE(SameBlock(after, expected)) << NameOf(form);
    }
}

// Frames of runs over pictures of two sizes, and of two pictures of one size,
// drawn in turn, with the first picture written between its frames: each
// frame is the reference frame of the picture as it is then.
TEST_F(TurnedFrameTest, FramesFollowThePictureTheyAreDrawnFrom) {
    TDIB first = HashedPicture(W, H);
    const TDIB wider = HashedPicture(W + 5, H - 2);
    const TDIB sameSize = MakeImage(W, H, [](int q, int r) { return (q * 11 + r * 5) & 255; });
    for (AngleRule rule : {AngleRule::Rotate, AngleRule::Distort, AngleRule::Distort2}) {
        const TurnedFrameDrawer onFirst(rule, first);
        const TurnedFrameDrawer onWider(rule, wider);
        const TurnedFrameDrawer onSameSize(rule, sameSize);
        for (CodeForm form : RunnableForms()) {
            int step = 0;
            // The order returns to the first picture after one of another size, after another of
            // the same size, and directly after itself. Data kept from an earlier draw would show
            // up in one of these changes.
            for (const TurnedFrameDrawer* drawer :
                 {&onFirst, &onWider, &onFirst, &onSameSize, &onFirst, &onFirst}) {
                const TDIB& picture = drawer == &onFirst   ? first
                                      : drawer == &onWider ? wider
                                                           : sameSize;
                TDIB drawn = VariedWorkingImage(picture.Width(), picture.Height());
                TDIB expected = drawn;
                drawer->Draw(8, drawn, form);
                ReferenceFrame(rule, 8, picture, expected);
                ASSERT_TRUE(SameBlock(drawn, expected))
                    << NameOf(rule) << ", " << NameOf(form) << ", step " << step;
                if (drawer == &onFirst) {
                    // Written after the frame has been compared, so the next draw from this
                    // picture has to show it. The changes add up over forms and rules, which does
                    // no harm because the reference reads the same picture.
                    first.SetPixel(step * 7 % W, W / 2 % H, first.Pixel(0, 0) ^ 0xFF);
                    for (int y = 0; y < H; y += 2) {
                        first.SetPixel((y * 5 + step) % W, y, first.Pixel(1, 1) ^ 0x55);
                    }
                }
                ++step;
            }
        }
    }
}

// ---- Safety.

TEST_F(TurnedFrameTest, MismatchedTargetThrowsBeforeTouchingPixels) {
    const TDIB picture = HashedPicture(W, H);
    for (AngleRule rule : {AngleRule::Rotate, AngleRule::Distort, AngleRule::Distort2}) {
        const TurnedFrameDrawer drawer(rule, picture);
        TDIB larger = Uniform(300, 200, 9);
        EXPECT_EQ(ErrorOf([&] { drawer.Draw(3, larger); }),
                  "The working image is 300 x 200, not the picture's 276 x 185");
        // All pixels start at 9. A draw that began before the size check would leave copied values
        // or 5 or 7 from decay.
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 300; ++x) {
                ASSERT_EQ(larger.Pixel(x, y), 9);
            }
        }
        TDIB smaller = Uniform(200, 100, 9);
        EXPECT_EQ(ErrorOf([&] { drawer.Draw(3, smaller); }),
                  "The working image is 200 x 100, not the picture's 276 x 185");
        TDIB empty;
        EXPECT_EQ(ErrorOf([&] { drawer.Draw(3, empty); }), "The working image is empty");
        EXPECT_TRUE(empty.Empty());
    }
    TDIB larger = Uniform(300, 200, 9);
    EXPECT_THROW(RequireTurnableImages(picture, larger), EDIBError);
}

TEST_F(TurnedFrameTest, EmptyPictureThrows) {
    const TDIB empty;
    // The constructor itself is expected to throw, before any frame is drawn.
    EXPECT_EQ(ErrorOf([&] { TurnedFrameDrawer(AngleRule::Distort, empty); }),
              "The picture is empty");
    TDIB target = Uniform(W, H, 1);
    EXPECT_THROW(RequireTurnableImages(empty, target), EDIBError);
}

TEST_F(TurnedFrameTest, PictureResizedDuringTheRunThrows) {
    TDIB picture = HashedPicture(W, H);
    const TurnedFrameDrawer drawer(AngleRule::Distort2, picture);
    picture.SetSize(100, 50, 8);
    // The target has the picture's new size, so comparing those two would find nothing wrong. The
    // expected message shows that the size from construction is compared as well.
    TDIB target = Uniform(100, 50, 1);
    EXPECT_EQ(ErrorOf([&] { drawer.Draw(1, target); }),
              "The picture is 100 x 50, not the 276 x 185 it was when the run began");
}

TEST_F(TurnedFrameTest, DrawingThePictureOntoItselfThrows) {
    TDIB picture = HashedPicture(W, H);
    const TDIB copy = HashedPicture(W, H);
    const TurnedFrameDrawer drawer(AngleRule::Rotate, picture);
    // Drawing in place would overwrite picture pixels that later target pixels still have to read.
    // The separate copy then shows that the refused call changed nothing.
    EXPECT_THROW(drawer.Draw(16, picture), EDIBError);
    EXPECT_TRUE(SameBlock(picture, copy));
}

}  // namespace
