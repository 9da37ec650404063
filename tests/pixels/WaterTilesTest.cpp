// The water drawn tile by tile: always the pixels the rule draws, and little
// drawn where nothing moves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "RunnableForms.h"
#include "app/BuildTables.h"
#include "core/ColourPlanes.h"
#include "core/RandomBelow.h"
#include "core/TDIB.h"
#include "water/HeightField.h"
#include "water/PropagateRipples.h"
#include "water/RenderWater.h"
#include "water/RenderWaterTiles.h"
#include "water/SceneDrops.h"

namespace {

TDIB Picture(int width, int height, int salt) {
    TDIB picture;
    picture.SetSize(width, height, 8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.SetPixel(x, y, (x * 37 + y * 101 + salt * 53) % 256);
        }
    }
    return picture;
}

ColourPlanes ColourPicture(int width, int height) {
    ColourPlanes planes;
    for (std::size_t c = 0; c < ChannelCount; ++c) {
        planes.planes[c] = Picture(width, height, static_cast<int>(c) + 1);
    }
    return planes;
}

// Every byte of the block set, padding included, so that stray writes show.
void Mark(TDIB& target, uint8_t value) {
    std::memset(target.PBits(), value, target.Size());
}
void Mark(ColourPlanes& target, uint8_t value) {
    for (TDIB& plane : target.planes) {
        Mark(plane, value);
    }
}

bool SameBytes(const TDIB& a, const TDIB& b) {
    return a.Size() == b.Size() && std::memcmp(a.PBits(), b.PBits(), a.Size()) == 0;
}
bool SameBytes(const ColourPlanes& a, const ColourPlanes& b) {
    for (std::size_t c = 0; c < ChannelCount; ++c) {
        if (!SameBytes(a.planes[c], b.planes[c])) {
            return false;
        }
    }
    return true;
}

int WrittenTiles(const FrameChanges& drawn) {
    const std::vector<uint8_t>& written = drawn.written;
    return static_cast<int>(std::count(written.begin(), written.end(), 1));
}

struct Size {
    int width;
    int height;
};

void Resize(TDIB& image, Size size) {
    image.SetSize(size.width, size.height, 8);
}
void Resize(ColourPlanes& image, Size size) {
    image.SetSize(size.width, size.height);
}

// Of each tile, the smallest rectangle holding the pixels that differ between
// the two images in any plane; empty where none do.
template <typename Image>
std::vector<PixelRect> ChangesByTile(const Image& before, const Image& after, int across,
                                     int down) {
    std::vector<PixelRect> changes(static_cast<std::size_t>(across) * down);
    const auto was = PlanesOf(before);
    const auto now = PlanesOf(after);
    for (std::size_t c = 0; c < was.size(); ++c) {
        for (int y = 0; y < after.Height(); ++y) {
            for (int x = 0; x < after.Width(); ++x) {
                if (was[c].Pixel(x, y) == now[c].Pixel(x, y)) {
                    continue;
                }
                PixelRect& change = changes[static_cast<std::size_t>(y / WaterTileSide * across +
                                                                     x / WaterTileSide)];
                if (change.right <= change.left) {
                    change = {x, y, x + 1, y + 1};
                }
                change = {std::min(change.left, x), std::min(change.top, y),
                          std::max(change.right, x + 1), std::max(change.bottom, y + 1)};
            }
        }
    }
    return changes;
}

// Frames of rain, now and then a dimple, drawn both ways: after every frame
// the tiles hold exactly what the rule draws, padding included, and where the
// drawing tells what it changed, that is exactly what changed. `between` may
// write the images between frames, as other code may. Adds the frames whose
// changes were told to `toldChanges`.
template <typename Image, typename Between>
void DrawsWhatTheRuleDraws(Image& picture, Size target, Between between,
                           int* toldChanges = nullptr) {
    const RainDrops rain(picture.Width(), picture.Height());
    Image byRule;
    Image inTiles;
    Resize(byRule, target);
    Resize(inTiles, target);
    Mark(byRule, 0xEE);
    Mark(inTiles, 0xEE);
    FrameChanges drawn;
    for (int frame = 0; frame < 150; ++frame) {
        rain();
        // Now and then a wide deep dimple, which shifts most tiles at once.
        if (frame % 60 == 30) {
            StampDrop(HeightField.Columns() / 2, HeightField.Rows() / 2, SceneDrops::PoolRadius,
                      SceneDrops::PoolStrength);
        }
        // The step of the scenes, which leaves still tiles unwritten, so that
        // what the drawing kept of them is used.
        PropagateRipplesWhereMoving(RippleNeighbourhood::Twelve);
        RenderWater(picture, byRule, WaterRefraction, CodeForm::Plain);
        const Image before = inTiles;
        RenderWaterInTiles(picture, inTiles, drawn);
        ASSERT_TRUE(SameBytes(byRule, inTiles)) << "frame " << frame;
        if (drawn.changesKnown) {
            if (toldChanges != nullptr) {
                ++*toldChanges;
            }
            ASSERT_TRUE(drawn.changed == ChangesByTile(before, inTiles, drawn.across, drawn.down))
                << "frame " << frame << ": the changes told are not those made";
        }
        std::swap(CurrentPage, NextPage);
        between(frame, picture, byRule, inTiles);
    }
}

void StartScene(Size picture) {
    HeightField.FitPicture(picture.width, picture.height);
    CurrentPage = 0;
    NextPage = 1;
    ClearHeightField();
    RandomState = 5;
}

class WaterTilesTest : public testing::Test {
protected:
    static void SetUpTestSuite() { BuildTables(); }
};

// Pictures whose sides are and are not whole tiles, one smaller than a tile,
// and a target larger than its picture, grey and colour.
TEST_F(WaterTilesTest, DrawTheRulesPixelsFrameAfterFrame) {
    const struct {
        Size picture;
        Size target;
    } cases[] = {{{276, 185}, {276, 185}},
                 {{50, 37}, {50, 37}},
                 {{400, 250}, {400, 250}},
                 {{64, 48}, {90, 70}},
                 {{9, 7}, {9, 7}}};
    const auto nothing = [](int, auto&, auto&, auto&) {};
    int toldChanges = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width << " x " << c.picture.height << " in "
                                        << c.target.width << " x " << c.target.height);
        StartScene(c.picture);
        TDIB grey = Picture(c.picture.width, c.picture.height, 0);
        DrawsWhatTheRuleDraws(grey, c.target, nothing, &toldChanges);
        StartScene(c.picture);
        ColourPlanes colour = ColourPicture(c.picture.width, c.picture.height);
        DrawsWhatTheRuleDraws(colour, c.target, nothing, &toldChanges);
    }
    // Small pictures shift most of their tiles in every frame of rain, and are
    // drawn whole; the larger ones tell their changes.
    EXPECT_GT(toldChanges, 0);
}

// What the tiles know of the target holds only while nothing else writes it
// or the picture: a fade drawn over the frame, a pixel of the picture
// changed, another image put in the target's place.
// The picture written: one pixel of it, and in colour also the whole of its
// green plane, so that every sample read from a stale copy would show.
void ChangePixel(TDIB& picture, int frame) {
    picture.SetPixel(frame % picture.Width(), frame % picture.Height(), frame);
}
void ChangePixel(ColourPlanes& picture, int frame) {
    ChangePixel(picture[Channel::Red], frame);
    Mark(picture[Channel::Green], static_cast<uint8_t>(frame * 7));
}

TEST_F(WaterTilesTest, ImagesWrittenBetweenFramesAreDrawnAnew) {
    const Size size{200, 120};
    const auto writeBetween = [](int frame, auto& shown, auto& byRule, auto& inTiles) {
        switch (frame % 4) {
            case 0:
                Mark(inTiles, static_cast<uint8_t>(frame));
                Mark(byRule, static_cast<uint8_t>(frame + 1));
                break;
            case 1:
                ChangePixel(shown, frame);
                break;
            case 2: {
                auto other = inTiles;
                Mark(other, 9);
                std::swap(inTiles, other);
                break;
            }
            default:
                break;
        }
    };
    StartScene(size);
    TDIB grey = Picture(size.width, size.height, 3);
    DrawsWhatTheRuleDraws(grey, size, writeBetween);
    StartScene(size);
    ColourPlanes colour = ColourPicture(size.width, size.height);
    DrawsWhatTheRuleDraws(colour, size, writeBetween);
}

// Still water shows the picture: drawn once, then not touched again, so
// that the display has nothing to compare; a single drop draws only the
// tiles around it.
TEST_F(WaterTilesTest, StillWaterIsDrawnOnceAndADropOnlyWhereItFalls) {
    const Size size{320, 160};
    StartScene(size);
    const TDIB picture = Picture(size.width, size.height, 1);
    TDIB target;
    target.SetSize(size.width, size.height, 8);
    FrameChanges changes;
    RenderWaterInTiles(picture, target, changes);
    const int tiles = 20 * 10;
    EXPECT_EQ(WrittenTiles(changes), tiles);
    const uint64_t drawn = target.Generation();
    RenderWaterInTiles(picture, target, changes);
    EXPECT_EQ(WrittenTiles(changes), 0);
    EXPECT_EQ(target.Generation(), drawn) << "still water was written again";

    StampDrop(100, 80, SceneDrops::RainRadius, SceneDrops::RainStrength);
    PropagateRipples(RippleNeighbourhood::Twelve);
    RenderWaterInTiles(picture, target, changes);
    EXPECT_GT(WrittenTiles(changes), 0);
    EXPECT_LE(WrittenTiles(changes), 9) << "tiles far from the drop were drawn";
    EXPECT_EQ(changes.before[0], drawn);
    EXPECT_EQ(changes.after[0], target.Generation());
}

// A tile counts as unshifted exactly when the rule shifts none of its pixels,
// in every form, on surfaces from gentle to wrapping.
TEST_F(WaterTilesTest, UnshiftedTilesAreThoseWhosePixelsTheRuleLeavesInPlace) {
    const Size size{100, 70};
    StartScene(size);
    const int below = UnshiftedBelow(WaterRefraction);
    ASSERT_EQ(below, 16) << "the refraction shifts by a sixteenth of the slope";
    std::mt19937 random(11);
    for (const int spread : {0, 3, 8, 12, 40, 32768}) {
        std::uniform_int_distribution<int> height(-spread, spread);
        for (int16_t& h : std::span(HeightField.Cells(NextPage), HeightField.PageCells())) {
            h = static_cast<int16_t>(std::clamp(height(random), -32768, 32767));
        }
        // Whole tiles, and the shorter ones of a last row of tiles.
        for (const int rows : {WaterTileSide, 12, 5, 1}) {
            for (int top = 0; top + rows < size.height; top += WaterTileSide / 2) {
                for (int left = 0; left + WaterTileSide < size.width; left += 7) {
                    const PixelRect tile{left, top, left + WaterTileSide, top + rows};
                    bool inPlace = true;
                    for (int y = tile.top; y < tile.bottom; ++y) {
                        for (int x = tile.left; x < tile.right; ++x) {
                            const RefractedPosition at = RefractedSource(WaterRefraction, x, y);
                            inPlace = inPlace && at.u == x && at.v == y;
                        }
                    }
                    for (const CodeForm form : RunnableForms()) {
                        EXPECT_EQ(TileUnshifted(tile, below, form), inPlace)
                            << NameOf(form) << ", spread " << spread << ", tile at " << left << ", "
                            << top << ", " << rows << " rows";
                    }
                }
            }
        }
    }
}

}  // namespace
