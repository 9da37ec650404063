// The saver's record of what the screen shows: each frame put as a display
// puts it, whole when the record cannot hold it, otherwise as the changes the
// record finds or takes from the water's account, onto a model of the screen
// that then must show the frame.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "app/BuildTables.h"
#include "core/ChangedRegion.h"
#include "core/ColourPlanes.h"
#include "core/FrameChanges.h"
#include "core/TDIB.h"
#include "effects/TurnedFrameDrawer.h"
#include "saver/ScreenRecord.h"
#include "water/RenderWaterTiles.h"

namespace {

// Tiles of 4 x 4 pixels over a 12 x 8 frame: 3 across, 2 down.
constexpr int Side = 4;
constexpr int Width = 12;
constexpr int Height = 8;

TDIB Grey(int width, int height, int seed) {
    TDIB image;
    image.SetSize(width, height, 8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.SetPixel(x, y, (x * 7 + y * 13 + seed) & 0xFF);
        }
    }
    return image;
}

ColourPlanes Colour(int width, int height, int seed) {
    ColourPlanes image;
    for (std::size_t c = 0; c < ChannelCount; ++c) {
        image.planes[c] = Grey(width, height, seed + static_cast<int>(c) * 50);
    }
    return image;
}

// The screen as a display fed by the record shows it.
class Screen {
public:
    explicit Screen(int tileSide = Side) : record_(tileSide) {}

    // Puts the frame as the saver's display does; true when it went whole.
    bool Put(std::span<const TDIB> frame, const FrameChanges& drawn = FrameChanges::Unknown()) {
        const int width = frame[0].Width();
        const int height = frame[0].Height();
        if (!record_.Holds(width, height, frame.size())) {
            record_.TakeWhole(frame);
            shown_.assign(frame.size(),
                          std::vector<uint8_t>(static_cast<std::size_t>(width) * height, 0));
            width_ = width;
            Show(frame, {0, 0, width, height});
            changes_.Clear();
            return true;
        }
        changes_.Clear();
        record_.TakeChanges(frame, drawn, changes_);
        for (const PixelRect& rect : changes_.Rects()) {
            Show(frame, rect);
        }
        return false;
    }
    bool Put(const TDIB& frame, const FrameChanges& drawn = FrameChanges::Unknown()) {
        return Put(PlanesOf(frame), drawn);
    }
    bool Put(const ColourPlanes& frame) { return Put(PlanesOf(frame)); }

    // Whether the screen shows every pixel of the frame.
    [[nodiscard]] bool Shows(std::span<const TDIB> frame) const {
        if (frame.size() != shown_.size()) {
            return false;
        }
        for (std::size_t c = 0; c < frame.size(); ++c) {
            for (int y = 0; y < frame[c].Height(); ++y) {
                for (int x = 0; x < frame[c].Width(); ++x) {
                    if (shown_[c][static_cast<std::size_t>(y * width_ + x)] !=
                        frame[c].Pixel(x, y)) {
                        return false;
                    }
                }
            }
        }
        return true;
    }
    [[nodiscard]] bool Shows(const TDIB& frame) const { return Shows(PlanesOf(frame)); }
    [[nodiscard]] bool Shows(const ColourPlanes& frame) const { return Shows(PlanesOf(frame)); }

    // Puts a frame that went whole as the display puts one that changed in
    // most tiles: the record takes only its sample.
    void PutSample(std::span<const TDIB> frame) {
        record_.TakeSample(frame);
        Show(frame, {0, 0, frame[0].Width(), frame[0].Height()});
        changes_.Clear();
    }
    ScreenRecord& Record() { return record_; }

    // What the last put sent as changes.
    [[nodiscard]] std::vector<PixelRect> Sent() const {
        return {changes_.Rects().begin(), changes_.Rects().end()};
    }

private:
    void Show(std::span<const TDIB> frame, const PixelRect& rect) {
        for (std::size_t c = 0; c < frame.size(); ++c) {
            for (int y = rect.top; y < rect.bottom; ++y) {
                for (int x = rect.left; x < rect.right; ++x) {
                    shown_[c][static_cast<std::size_t>(y * width_ + x)] = frame[c].Pixel(x, y);
                }
            }
        }
    }

    ScreenRecord record_;
    ChangedRegion changes_;
    std::vector<std::vector<uint8_t>> shown_;
    int width_ = 0;
};

// The water's account of a frame it drew into `image` over content of
// generation `before`: the tiles drawn, each with the rectangle it says
// changed.
FrameChanges WaterAccount(uint64_t before, const TDIB& image,
                          const std::vector<std::pair<std::size_t, PixelRect>>& drawnTiles) {
    FrameChanges drawn;
    drawn.planes = 1;
    drawn.before[0] = before;
    drawn.after[0] = image.Generation();
    drawn.width = image.Width();
    drawn.height = image.Height();
    drawn.tileSide = Side;
    drawn.across = (image.Width() + Side - 1) / Side;
    drawn.down = (image.Height() + Side - 1) / Side;
    const auto tiles = static_cast<std::size_t>(drawn.across) * drawn.down;
    drawn.written.assign(tiles, 0);
    drawn.changed.assign(tiles, PixelRect{});
    drawn.changesKnown = true;
    for (const auto& [tile, rect] : drawnTiles) {
        drawn.written[tile] = 1;
        drawn.changed[tile] = rect;
    }
    return drawn;
}

TEST(ScreenRecord, AFrameTheRecordCannotHoldGoesWhole) {
    Screen screen;
    const struct {
        const char* name;
        TDIB grey;
        ColourPlanes colour;
        bool whole;
    } frames[] = {
        {"the first frame", Grey(Width, Height, 1), {}, true},
        {"one of the same size and kind", Grey(Width, Height, 2), {}, false},
        {"a wider one", Grey(Width + 1, Height, 3), {}, true},
        {"a taller one", Grey(Width + 1, Height + 1, 4), {}, true},
        {"grey to colour", {}, Colour(Width + 1, Height + 1, 5), true},
        {"colour to colour", {}, Colour(Width + 1, Height + 1, 6), false},
        {"colour to grey", Grey(Width + 1, Height + 1, 7), {}, true},
    };
    for (const auto& frame : frames) {
        const bool colour = frame.grey.Empty();
        const bool whole = colour ? screen.Put(frame.colour) : screen.Put(frame.grey);
        EXPECT_EQ(whole, frame.whole) << frame.name;
        EXPECT_TRUE(colour ? screen.Shows(frame.colour) : screen.Shows(frame.grey)) << frame.name;
    }
}

// Each changed tile sends the smallest rectangle around its changes, in any
// plane; what was sent is recorded, and a frame alike sends nothing.
// A frame that went whole leaving the record only its sample rows: the
// record judges the next frame by them, and the next frame it compares goes
// whole, even where it is alike to what the record held before.
TEST(ScreenRecord, AfterOnlyASampleWasTakenEveryTileGoes) {
    Screen screen;
    const TDIB before = Grey(Width, Height, 0);
    const TDIB sampled = Grey(Width, Height, 1);
    screen.Put(before);
    EXPECT_TRUE(screen.Record().MostlyChanged(PlanesOf(sampled)));
    screen.PutSample(PlanesOf(sampled));
    EXPECT_FALSE(screen.Record().Complete());
    EXPECT_FALSE(screen.Record().MostlyChanged(PlanesOf(sampled)))
        << "the record did not take the sample rows";
    EXPECT_TRUE(screen.Record().MostlyChanged(PlanesOf(before)));
    screen.Put(before);
    EXPECT_TRUE(screen.Shows(before)) << "tiles the record held from before were not sent";
    EXPECT_TRUE(screen.Record().Complete());
    screen.Put(before);
    EXPECT_TRUE(screen.Sent().empty()) << "the record was not taken whole again";
}

TEST(ScreenRecord, ChangedTilesAreFoundTight) {
    Screen screen;
    TDIB grey = Grey(Width, Height, 1);
    screen.Put(grey);
    grey.SetPixel(1, 1, grey.Pixel(1, 1) ^ 1);
    grey.SetPixel(10, 6, grey.Pixel(10, 6) ^ 1);
    grey.SetPixel(11, 7, grey.Pixel(11, 7) ^ 1);
    EXPECT_FALSE(screen.Put(grey));
    EXPECT_EQ(screen.Sent(), (std::vector<PixelRect>{{1, 1, 2, 2}, {10, 6, 12, 8}}));
    EXPECT_TRUE(screen.Shows(grey));
    screen.Put(grey);
    EXPECT_TRUE(screen.Sent().empty()) << "what was sent was not recorded";

    ColourPlanes colour = Colour(Width, Height, 1);
    screen.Put(colour);
    TDIB& blue = colour[Channel::Blue];
    blue.SetPixel(6, 5, blue.Pixel(6, 5) ^ 0x80);
    EXPECT_FALSE(screen.Put(colour));
    EXPECT_EQ(screen.Sent(), (std::vector<PixelRect>{{6, 5, 7, 6}}));
    EXPECT_TRUE(screen.Shows(colour));
}

// Drawn over the frame the screen shows, the water's account is sent as it
// is, the record not even read; those tiles are then sent whole at the next
// comparison, as the record there was left behind.
TEST(ScreenRecord, TheWatersAccountIsTakenAndItsTilesGoWholeNext) {
    Screen screen;
    TDIB water = Grey(Width, Height, 1);
    screen.Put(water);
    const uint64_t shown = water.Generation();
    water.SetPixel(5, 1, water.Pixel(5, 1) ^ 1);
    // Told looser than it is: a comparison would find (5, 1) alone.
    const FrameChanges drawn = WaterAccount(shown, water, {{1, {4, 0, 6, 3}}});
    EXPECT_FALSE(screen.Put(water, drawn));
    EXPECT_EQ(screen.Sent(), (std::vector<PixelRect>{{4, 0, 6, 3}}));
    EXPECT_TRUE(screen.Shows(water));

    EXPECT_FALSE(screen.Put(water));
    EXPECT_EQ(screen.Sent(), (std::vector<PixelRect>{{4, 0, 8, 4}})) << "the stale tile, whole";
    screen.Put(water);
    EXPECT_TRUE(screen.Sent().empty());
}

// The water's account tells only of its frame drawn over the very frame the
// screen shows, and not written since: otherwise the frame is compared.
TEST(ScreenRecord, TheWatersAccountIsTakenOnlyOverTheFrameItWasDrawnOver) {
    const struct {
        const char* name;
        // Between the water's frame and its put again, or its first put.
        void (*between)(Screen& screen, TDIB& water);
        bool putBefore;  // the water's frame was put once already
    } cases[] = {
        {"a water frame, a different image of the same size, then the water frame unchanged",
         [](Screen& screen, TDIB& /*water*/) { screen.Put(Grey(Width, Height, 99)); }, true},
        {"a water frame written again before it is put",
         [](Screen& /*screen*/, TDIB& water) { water.SetPixel(0, 7, water.Pixel(0, 7) ^ 1); },
         false},
    };
    for (const auto& c : cases) {
        Screen screen;
        TDIB water = Grey(Width, Height, 1);
        screen.Put(water);
        const uint64_t shown = water.Generation();
        water.SetPixel(5, 1, water.Pixel(5, 1) ^ 1);
        const FrameChanges drawn = WaterAccount(shown, water, {{1, {5, 1, 6, 2}}});
        if (c.putBefore) {
            screen.Put(water, drawn);
        }
        c.between(screen, water);
        screen.Put(water, drawn);
        EXPECT_TRUE(screen.Shows(water))
            << c.name << ": tiles the water did not draw show something else";
    }
}

// A swirl changes nearly every pixel of a frame, and darkens the corners,
// which turn out of the picture, down to 0: a whole run of distort2, wound up
// and unwound as the button plays it, put frame by frame in the saver's
// tiles, leaves the screen showing each frame, corners and all; at the
// screen's size and at one whose tiles and rows of eight bytes do not fit.
TEST(ScreenRecord, EveryFrameOfASwirlIsShown) {
    BuildTables();
    for (const auto& [width, height] : {std::pair{800, 600}, std::pair{277, 185}}) {
        const TDIB picture = Grey(width, height, 3);
        TDIB frame;
        frame.Assign(picture);
        Screen screen(WaterTileSide);
        screen.Put(frame);
        const TurnedFrameDrawer drawer(AngleRule::Distort2, picture);
        std::vector<int> turns;
        for (int i = 0; i < 64; ++i) {
            turns.push_back(i);
        }
        for (int i = 64; i >= 0; --i) {
            turns.push_back(i);
        }
        // Of the first and last two columns of the top and bottom rows, the
        // times one was darkened to 0.
        int darkened = 0;
        for (const int i : turns) {
            const TDIB before = frame;
            drawer.Draw(i, frame);
            screen.Put(frame);
            ASSERT_TRUE(screen.Shows(frame)) << width << " x " << height << ", i = " << i;
            for (const int y : {0, height - 1}) {
                for (const int x : {0, 1, width - 2, width - 1}) {
                    darkened += before.Pixel(x, y) != 0 && frame.Pixel(x, y) == 0 ? 1 : 0;
                }
            }
        }
        EXPECT_GT(darkened, 0) << width << " x " << height << ": no corner was darkened to 0";
    }
}

}  // namespace
