// A user's picture keeps its colours unless every pixel is grey or --grey
// asks for grey; grey comes by Qt's own conversion, as it always did, and
// transparency lies over black either way.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <string>

#include "picture/FitPicture.h"
#include "picture/UserPicture.h"

namespace {

QByteArray Encoded(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, format));
    return bytes;
}

// Every pixel differs from its neighbours; grey when `grey`, else no pixel is.
QImage Pattern(QImage::Format format, bool grey) {
    QImage picture(61, 43, format);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int level = (x * 7 + y * 31 + x * y) & 0xff;
            picture.setPixel(x, y,
                             grey ? qRgb(level, level, level)
                                  : qRgb(level, 255 - level, (level * 3 + 1) & 0xff));
        }
    }
    return picture;
}

QImage GreyPattern() {
    return Pattern(QImage::Format_RGB32, true).convertToFormat(QImage::Format_Grayscale8);
}

}  // namespace

// The same grey pixels however they are stored: as the 8-bit grey file gives them.
TEST(PictureColours, AGreyPictureStoredInColourIsTheGreyPicture) {
    const QImage expected = GreyPattern();
    struct Case {
        const char* name;
        QImage picture;
        const char* format;
    };
    QImage indexed(61, 43, QImage::Format_Indexed8);
    {
        QList<QRgb> greys;
        for (int i = 0; i < 256; ++i) greys.append(qRgb(255 - i, 255 - i, 255 - i));
        indexed.setColorTable(greys);
        for (int y = 0; y < 43; ++y) {
            for (int x = 0; x < 61; ++x) {
                indexed.setPixel(x, y, 255 - expected.constScanLine(y)[x]);
            }
        }
    }
    const Case cases[] = {
        {"8-bit grey PNG", expected, "PNG"},
        {"RGB PNG", Pattern(QImage::Format_RGB32, true), "PNG"},
        {"24-bit BMP", Pattern(QImage::Format_RGB888, true), "BMP"},
        {"PPM", Pattern(QImage::Format_RGB32, true), "PPM"},
        {"palette PNG", indexed, "PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage decoded = DecodePicture(Encoded(c.picture, c.format), PictureColours::Keep);
        ASSERT_EQ(decoded.format(), QImage::Format_Grayscale8);
        EXPECT_EQ(decoded, expected);
    }
}

TEST(PictureColours, AColourPictureKeepsEveryPixelUnlessGreyIsAsked) {
    const QImage colour = Pattern(QImage::Format_RGB32, false);
    for (const char* format : {"PNG", "BMP", "PPM"}) {
        SCOPED_TRACE(format);
        const QByteArray bytes = Encoded(colour, format);
        const QImage kept = DecodePicture(bytes, PictureColours::Keep);
        ASSERT_EQ(kept.format(), QImage::Format_RGB32);
        EXPECT_EQ(kept, colour);
        const QImage grey = DecodePicture(bytes, PictureColours::Grey);
        EXPECT_EQ(grey, colour.convertToFormat(QImage::Format_Grayscale8));
    }
    // One pixel off grey is enough.
    QImage nearly = Pattern(QImage::Format_RGB32, true);
    nearly.setPixel(60, 42, qRgb(10, 10, 11));
    EXPECT_EQ(DecodePicture(Encoded(nearly, "PNG"), PictureColours::Keep).format(),
              QImage::Format_RGB32);
}

// Qt's conversions to opaque formats keep a transparent pixel's hidden colour.
TEST(PictureColours, TransparentPartsLieOverBlack) {
    QImage picture(3, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(255, 255, 255, 0));  // hidden white
    picture.setPixel(1, 0, qRgba(255, 100, 0, 128));  // half orange
    picture.setPixel(2, 0, qRgba(20, 200, 90, 255));  // opaque
    const QByteArray bytes = Encoded(picture, "PNG");

    const QImage colour = DecodePicture(bytes, PictureColours::Keep);
    ASSERT_EQ(colour.format(), QImage::Format_RGB32);
    EXPECT_EQ(colour.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(colour.pixel(1, 0), qRgb(128, 50, 0));
    EXPECT_EQ(colour.pixel(2, 0), qRgb(20, 200, 90));

    const QImage grey = DecodePicture(bytes, PictureColours::Grey);
    ASSERT_EQ(grey.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(grey, colour.convertToFormat(QImage::Format_Grayscale8));
    EXPECT_EQ(grey.constScanLine(0)[0], 0);

    // Grey pixels with transparency: over black, then grey.
    QImage greyAlpha(1, 1, QImage::Format_ARGB32);
    greyAlpha.setPixel(0, 0, qRgba(200, 200, 200, 51));
    const QImage shaded = DecodePicture(Encoded(greyAlpha, "PNG"), PictureColours::Keep);
    ASSERT_EQ(shaded.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(shaded.constScanLine(0)[0], 40);
}

// Fitting keeps the picture's kind: colour stays colour, black around.
TEST(PictureColours, FittingKeepsColour) {
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(qRgb(200, 30, 60));
    const QImage cover = FitPicture(wide, {276, 185}, PictureFit::Cover);
    ASSERT_EQ(cover.format(), QImage::Format_RGB32);
    EXPECT_EQ(cover.size(), QSize(276, 185));
    EXPECT_EQ(cover.pixel(138, 92), qRgb(200, 30, 60));

    const QImage contain = FitPicture(wide, {276, 185}, PictureFit::Contain);
    ASSERT_EQ(contain.format(), QImage::Format_RGB32);
    // 276 x 69 from row 58.
    for (int x : {0, 137, 275}) {
        EXPECT_EQ(contain.pixel(x, 0), qRgb(0, 0, 0));
        EXPECT_EQ(contain.pixel(x, 57), qRgb(0, 0, 0));
        EXPECT_EQ(contain.pixel(x, 92), qRgb(200, 30, 60));
        EXPECT_EQ(contain.pixel(x, 184), qRgb(0, 0, 0));
    }
}
