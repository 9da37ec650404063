// The page's display tells its flips the part of the back buffer that changed
// since the last one: exactly the pixels whose bytes differ, everything when
// there was nothing of the same kind to compare with. Run under node.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "core/ColourPlanes.h"
#include "core/PixelRect.h"
#include "core/TDIB.h"
#include "web/WebDisplay.h"

namespace {

// The part each Show was given.
class RecordingDisplay : public WebDisplay {
public:
    // One entry for each Show. Flipping a second time with no new put still adds one, an empty
    // rectangle, so the tests can use an entry's index as the number of the flip.
    std::vector<PixelRect> shown;

protected:
    void Show(const ShownImage& /*image*/, const PixelRect& changed) override {
        shown.push_back(changed);
    }
};

// Wider than a word of bytes and not a multiple of it, so that both the
// word-wise comparison and the bytes after it take part.
constexpr int Width = 21;
constexpr int Height = 9;
// Left, top, right, bottom, with right and bottom just outside the area: the single pixel (3, 2)
// is {3, 2, 4, 3}.
constexpr PixelRect Whole{0, 0, Width, Height};

TDIB GreyImage() {
    TDIB image;
    image.SetSize(Width, Height, 8);
    image.ColorTable() = GreyRampPalette();
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            // The mask keeps values in a byte: the bottom right pixel gives 20 * 11 + 8 * 7 = 276,
            // stored as 20.
            image.SetPixel(x, y, (x * 11 + y * 7) & 0xFF);
        }
    }
    return image;
}

ColourPlanes ColourImage() {
    ColourPlanes image;
    image.SetSize(Width, Height);
    for (std::size_t c = 0; c < ChannelCount; ++c) {
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                // The 40 per channel keeps the planes apart: pixel (0, 0) holds 0, 40 and 80.
                image.planes[c].SetPixel(x, y, static_cast<int>((x * 5 + y * 3 + c * 40) & 0xFF));
            }
        }
    }
    return image;
}

void Touch(TDIB& image, int x, int y) {
    // Flipping the top bit changes any byte and keeps it within 0 to 255, whereas touching the
    // same pixel twice would restore it. The image is altered in place, so the tests count on the
    // display comparing with pixels of its own, not with this object.
    image.SetPixel(x, y, image.Pixel(x, y) ^ 0x80);
}

// Shows the image once, so that the next put is compared with it.
template <typename Image>
RecordingDisplay& Shown(RecordingDisplay& display, const Image& image) {
    // Unknown gives no hint of what changed, so the rectangle has to come from comparing the
    // pixels.
    display.PutImage(image, FrameChanges::Unknown());
    display.Flip();
    return display;
}

struct Pixel {
    int x;
    int y;
};

struct GreyCase {
    const char* name;
    std::vector<Pixel> touched;
    PixelRect changed;
};

TEST(WebDisplayChanges, GreyFrameTellsTheSmallestRectangleOfItsChangedPixels) {
    // The expected rectangle bounds all touched pixels: for (14, 1) and (2, 6) the left is 2, the
    // top 1, the right 14 + 1 = 15 and the bottom 6 + 1 = 7.
    const std::vector<GreyCase> cases = {
        {"nothing", {}, {}},
        {"one pixel in a word", {{3, 2}}, {3, 2, 4, 3}},
        {"one pixel after the last whole word", {{20, 8}}, {20, 8, 21, 9}},
        {"the first pixel", {{0, 0}}, {0, 0, 1, 1}},
        {"pixels on two rows far apart", {{14, 1}, {2, 6}}, {2, 1, 15, 7}},
        {"the corners", {{0, 0}, {20, 8}}, Whole},
    };
    for (const GreyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new display for each case has no earlier frame, which is why its first entry must be
        // Whole.
        RecordingDisplay display;
        TDIB image = GreyImage();
        Shown(display, image);
        for (const Pixel& p : c.touched) {
            Touch(image, p.x, p.y);
        }
        Shown(display, image);
        // An assertion that stops the test, since the next lines index both entries.
        ASSERT_EQ(display.shown.size(), 2U);
        EXPECT_EQ(display.shown[0], Whole);
        EXPECT_EQ(display.shown[1], c.changed);
    }
}

TEST(WebDisplayChanges, ColourFrameCountsAPixelChangedInAnyOfItsChannels) {
    for (const Channel channel : {Channel::Red, Channel::Green, Channel::Blue}) {
        // The first column, the last byte of a first eight-byte word, and the last column, which
        // lies after the whole words.
        for (const int x : {0, 7, 20}) {
            SCOPED_TRACE(::testing::Message()
                         << "channel " << static_cast<int>(channel) << ", x " << x);
            RecordingDisplay display;
            ColourPlanes image = ColourImage();
            Shown(display, image);
            Touch(image[channel], x, 4);
            Shown(display, image);
            EXPECT_EQ(display.shown.back(), (PixelRect{x, 4, x + 1, 5}));
        }
    }
}

TEST(WebDisplayChanges, PutsBetweenFlipsAddUpAndAFlipStartsAfresh) {
    RecordingDisplay display;
    TDIB image = GreyImage();
    Shown(display, image);
    Touch(image, 4, 1);
    display.PutImage(image, FrameChanges::Unknown());
    Touch(image, 12, 6);
    display.PutImage(image, FrameChanges::Unknown());
    display.Flip();
    display.Flip();
    ASSERT_EQ(display.shown.size(), 3U);
    // The union of {4, 1, 5, 2} from the first put and {12, 6, 13, 7} from the second.
    EXPECT_EQ(display.shown[1], (PixelRect{4, 1, 13, 7}));
    EXPECT_EQ(display.shown[2], PixelRect{});
}

struct WholeCase {
    const char* name;
    // Between the shown frame and the next put of the image.
    std::function<void(RecordingDisplay&, TDIB&)> between;
};

// In every case the image's pixel bytes are the same in both puts, so comparing them alone would
// give an empty rectangle. Whole shows that the display dropped the earlier frame as a basis.
TEST(WebDisplayChanges, FrameIsWholeWhenThereIsNothingLikeItToCompareWith) {
    const std::vector<WholeCase> cases = {
        {"the palette changed",
         [](RecordingDisplay&, TDIB& image) { image.ColorTable()[200].rgbRed = 1; }},
        {"a colour frame came between",
         [](RecordingDisplay& display, TDIB&) { Shown(display, ColourImage()); }},
        {"a frame of another size came between",
         [](RecordingDisplay& display, TDIB&) {
             TDIB other;
             other.SetSize(Width - 1, Height, 8);
             Shown(display, other);
         }},
        {"a resize turned the area black",
         [](RecordingDisplay& display, TDIB&) { display.Resize(Width + 10, Height); }},
        {"an image could not be taken",
         [](RecordingDisplay& display, TDIB&) {
             // The failed put must also make the display forget the frame before it, or the next
             // one would count as unchanged.
             EXPECT_THROW(display.PutImage(TDIB(), FrameChanges::Unknown()), std::runtime_error);
         }},
    };
    for (const WholeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDisplay display;
        TDIB image = GreyImage();
        Shown(display, image);
        c.between(display, image);
        Shown(display, image);
        // The last entry, not a fixed index: some cases flip a frame of their own in between,
        // giving three entries instead of two.
        EXPECT_EQ(display.shown.back(), Whole);
    }
}

TEST(WebDisplayChanges, ColourFrameAfterAGreyOneIsWhole) {
    RecordingDisplay display;
    Shown(display, GreyImage());
    Shown(display, ColourImage());
    EXPECT_EQ(display.shown.back(), Whole);
}

}  // namespace
