// The conversion PresentFrame makes, which writes over the previous back
// buffer when it can, against a fresh conversion row by row.

#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>

#include "core/ColourPlanes.h"
#include "core/TDIB.h"
#include "platform/DisplayImage.h"

namespace {

TDIB Image(int width, int height, uint8_t seed) {
    TDIB image;
    image.SetSize(width, height, 8);
    for (std::size_t k = 0; k < image.Size(); ++k) {
        image.PBits()[k] = static_cast<uint8_t>(k * 13 + seed);
    }
    return image;
}

// Pixel (x, y) of the image, through its palette, as the display shows it.
::testing::AssertionResult Shows(const QImage& shown, const TDIB& image) {
    if (shown.width() != image.Width() || shown.height() != image.Height()) {
        return ::testing::AssertionFailure() << "size " << shown.width() << " x " << shown.height();
    }
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const TRGBQuad& entry = image.ColorTable()[image.Pixel(x, y)];
            const QRgb rgb = shown.pixel(x, y);
            if (qRed(rgb) != entry.rgbRed || qGreen(rgb) != entry.rgbGreen ||
                qBlue(rgb) != entry.rgbBlue) {
                return ::testing::AssertionFailure() << "pixel " << x << ", " << y;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

struct Size {
    int width;
    int height;
};

// Rows with and without padding, a single pixel, and a wide one.
constexpr Size Sizes[] = {{276, 185}, {3, 2}, {1, 1}, {401, 300}, {1921, 3}};

}  // namespace

TEST(DisplayImageTest, GreyRampImagesShowTheirValuesAsGreys) {
    QImage buffer;
    for (const Size& size : Sizes) {
        const TDIB image = Image(size.width, size.height, 1);
        ASSERT_TRUE(ConvertToDisplayImage(image, buffer));
        EXPECT_EQ(buffer.format(), QImage::Format_Grayscale8);
        EXPECT_TRUE(Shows(buffer, image)) << size.width << " x " << size.height;
    }
}

TEST(DisplayImageTest, OtherPalettesShowThroughTheirColours) {
    QImage buffer;
    for (const Size& size : Sizes) {
        TDIB image = Image(size.width, size.height, 2);
        for (int i = 0; i < 256; ++i) {
            image.ColorTable()[i] =
                TRGBQuad{static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2),
                         static_cast<uint8_t>(i * 3), 0};
        }
        ASSERT_TRUE(ConvertToDisplayImage(image, buffer));
        EXPECT_EQ(buffer.format(), QImage::Format_Indexed8);
        EXPECT_TRUE(Shows(buffer, image)) << size.width << " x " << size.height;
        // Back to the grey ramp in the same buffer.
        const TDIB grey = Image(size.width, size.height, 3);
        ASSERT_TRUE(ConvertToDisplayImage(grey, buffer));
        EXPECT_TRUE(Shows(buffer, grey)) << size.width << " x " << size.height;
    }
}

TEST(DisplayImageTest, ABufferOfTheSameSizeIsWrittenOverInPlace) {
    QImage buffer;
    ASSERT_TRUE(ConvertToDisplayImage(Image(276, 185, 4), buffer));
    const uchar* memory = buffer.constBits();
    const TDIB next = Image(276, 185, 5);
    ASSERT_TRUE(ConvertToDisplayImage(next, buffer));
    EXPECT_EQ(buffer.constBits(), memory);
    EXPECT_TRUE(Shows(buffer, next));
}

// What the next conversion tells of the rows it changed, which decides what
// travels to the screen: a row left out would leave an old row on it.
struct ChangeCase {
    const char* name;
    // Changes the image the buffer was last converted from.
    void (*change)(TDIB& image);
    bool keepCopy;  // someone holds the buffer's last frame
    PixelRect expected;
};

void Row(TDIB& image, int y) {
    image.SetPixel(100, y, image.Pixel(100, y) ^ 0x40);
}

const ChangeCase ChangeCases[] = {
    {"nothing changed", [](TDIB&) {}, false, {}},
    {"one pixel of the top row", [](TDIB& image) { Row(image, 0); }, false, {0, 0, 276, 1}},
    {"one pixel of the bottom row",
     [](TDIB& image) { Row(image, 184); },
     false,
     {0, 184, 276, 185}},
    {"rows 10 and 50: the band between them",
     [](TDIB& image) {
         Row(image, 10);
         Row(image, 50);
     },
     false,
     {0, 10, 276, 51}},
    {"the last pixel of a row",
     [](TDIB& image) { image.SetPixel(275, 77, image.Pixel(275, 77) + 1); },
     false,
     {0, 77, 276, 78}},
    {"the same pixels in new colours: every row",
     [](TDIB& image) {
         image.ColorTable()[0] = TRGBQuad{1, 2, 3, 0};
     },
     false,
     {0, 0, 276, 185}},
    {"nothing changed, but the buffer is held elsewhere: every row",
     [](TDIB&) {},
     true,
     {0, 0, 276, 185}},
};

TEST(DisplayImageTest, AConversionTellsWhichRowsChanged) {
    for (const ChangeCase& c : ChangeCases) {
        QImage buffer;
        TDIB image = Image(276, 185, 10);
        PixelRect changed;
        ASSERT_TRUE(ConvertToDisplayImage(image, buffer, &changed));
        EXPECT_EQ(changed, (PixelRect{0, 0, 276, 185})) << "a new buffer";
        const QImage kept = c.keepCopy ? buffer : QImage();
        c.change(image);
        ASSERT_TRUE(ConvertToDisplayImage(image, buffer, &changed));
        EXPECT_EQ(changed, c.expected) << c.name;
        EXPECT_TRUE(Shows(buffer, image)) << c.name;
    }
}

// Whoever holds a copy of the last frame (a recorder, a paint in progress)
// keeps it unchanged.
TEST(DisplayImageTest, ASharedBufferIsLeftToItsOtherHolders) {
    QImage buffer;
    const TDIB first = Image(276, 185, 6);
    ASSERT_TRUE(ConvertToDisplayImage(first, buffer));
    const QImage kept = buffer;
    const TDIB second = Image(276, 185, 7);
    ASSERT_TRUE(ConvertToDisplayImage(second, buffer));
    EXPECT_TRUE(Shows(kept, first));
    EXPECT_TRUE(Shows(buffer, second));
}

// What the widget paints: the 8-bit buffer widened to 32 bits, every pixel
// still the palette's colour, for both kinds of buffer and every row length
// (the vector loop's whole blocks and its tail).
TEST(DisplayImageTest, TheScreenFormShowsTheSameColours) {
    QImage buffer;
    QImage screen;
    for (const Size& size : Sizes) {
        TDIB coloured = Image(size.width, size.height, 8);
        for (int i = 0; i < 256; ++i) {
            coloured.ColorTable()[i] =
                TRGBQuad{static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i),
                         static_cast<uint8_t>(i / 3), 0};
        }
        for (const TDIB& image : {Image(size.width, size.height, 9), coloured}) {
            ASSERT_TRUE(ConvertToDisplayImage(image, buffer));
            ASSERT_TRUE(ExpandForScreen(buffer, screen));
            EXPECT_EQ(screen.format(), QImage::Format_RGB32);
            EXPECT_TRUE(Shows(screen, image)) << size.width << " x " << size.height;
            // The format asks for 0xFF in every pixel's top byte (pixel()
            // would report 255 whatever is stored there).
            for (int y = 0; y < screen.height(); ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(screen.constScanLine(y));
                for (int x = 0; x < screen.width(); ++x) {
                    ASSERT_EQ(row[x] >> 24, 0xFFU) << x << ", " << y;
                }
            }
        }
    }
}

namespace {

ColourPlanes ColourImage(int width, int height, uint8_t seed) {
    ColourPlanes image;
    image.SetSize(width, height);
    for (std::size_t c = 0; c < ChannelCount; ++c) {
        TDIB& plane = image.planes[c];
        for (std::size_t k = 0; k < plane.Size(); ++k) {
            plane.PBits()[k] = static_cast<uint8_t>(k * (13 + 2 * c) + seed + 85 * c);
        }
    }
    return image;
}

::testing::AssertionResult ShowsColour(const QImage& shown, const ColourPlanes& image) {
    if (shown.format() != QImage::Format_RGB32 || shown.width() != image.Width() ||
        shown.height() != image.Height()) {
        return ::testing::AssertionFailure() << "format or size";
    }
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const QRgb expected =
                qRgb(image[Channel::Red].Pixel(x, y), image[Channel::Green].Pixel(x, y),
                     image[Channel::Blue].Pixel(x, y));
            if (shown.pixel(x, y) != expected) {
                return ::testing::AssertionFailure() << "pixel " << x << ", " << y;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// Colour planes become 0xFFRRGGBB, and a conversion over the last one tells
// the band of rows that changed in any plane.
TEST(DisplayImageTest, ColourPlanesShowAsTheirColoursAndTellWhichRowsChanged) {
    for (const Size& size : Sizes) {
        QImage buffer;
        PixelRect changed;
        ASSERT_TRUE(
            ConvertToDisplayImage(ColourImage(size.width, size.height, 3), buffer, &changed));
        EXPECT_TRUE(ShowsColour(buffer, ColourImage(size.width, size.height, 3)));
        EXPECT_EQ(changed, (PixelRect{0, 0, size.width, size.height}));
    }
    struct Case {
        const char* name;
        Channel plane;
        int firstRow;
        int lastRow;
        PixelRect expected;
    };
    const Case cases[] = {
        {"nothing changed", Channel::Red, -1, -1, {}},
        {"the blue plane's top row", Channel::Blue, 0, 0, {0, 0, 276, 1}},
        {"the green plane's rows 10 to 50", Channel::Green, 10, 50, {0, 10, 276, 51}},
        {"the red plane's bottom row", Channel::Red, 184, 184, {0, 184, 276, 185}},
    };
    for (const Case& c : cases) {
        QImage buffer;
        ColourPlanes image = ColourImage(276, 185, 9);
        PixelRect changed;
        ASSERT_TRUE(ConvertToDisplayImage(image, buffer, &changed));
        if (c.firstRow >= 0) {
            image[c.plane].SetPixel(275, c.firstRow, image[c.plane].Pixel(275, c.firstRow) ^ 1);
            image[c.plane].SetPixel(0, c.lastRow, image[c.plane].Pixel(0, c.lastRow) ^ 0x80);
        }
        ASSERT_TRUE(ConvertToDisplayImage(image, buffer, &changed));
        EXPECT_EQ(changed, c.expected) << c.name;
        EXPECT_TRUE(ShowsColour(buffer, image)) << c.name;
    }
}
