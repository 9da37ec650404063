// Pictures beyond Qt's allocation limit, decoded in this process with the
// limit lowered to 1 MB: a JPEG by libjpeg at a reduced size, other formats
// whole under a limit raised for the one decode.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <cstdlib>
#include <string>

#include "picture/UserPicture.h"

namespace {

QByteArray Encoded(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, format));
    return bytes;
}

// Large fields of four colours and a gradient, so that a picture decoded at
// a reduced size is close to the whole one scaled down, and a turn shows.
QImage Colours(QSize size, QImage::Format format = QImage::Format_RGB32) {
    QImage picture(size, format);
    QPainter painter(&picture);
    const int halfWidth = size.width() / 2;
    const int halfHeight = size.height() / 2;
    painter.fillRect(0, 0, halfWidth, halfHeight, QColor(230, 40, 40));
    painter.fillRect(halfWidth, 0, size.width() - halfWidth, halfHeight, QColor(40, 40, 230));
    painter.fillRect(0, halfHeight, halfWidth, size.height() - halfHeight, QColor(250, 250, 90));
    QLinearGradient ramp(halfWidth, 0, size.width(), 0);
    ramp.setColorAt(0, Qt::black);
    ramp.setColorAt(1, Qt::white);
    painter.fillRect(halfWidth, halfHeight, size.width() - halfWidth, size.height() - halfHeight,
                     ramp);
    return picture;
}

// The JPEG with an EXIF block saying its camera was turned a quarter to the
// right (orientation 6), right after the start of the image.
QByteArray WithOrientationSix(const QByteArray& jpeg) {
    const QByteArray exif(
        "\xff\xe1\x00\x22"                  // APP1, 34 bytes
        "Exif\x00\x00"                      //
        "MM\x00\x2a\x00\x00\x00\x08"        // big-endian TIFF header, IFD at 8
        "\x00\x01"                          // one entry:
        "\x01\x12\x00\x03\x00\x00\x00\x01"  // orientation, one short,
        "\x00\x06\x00\x00"                  // 6
        "\x00\x00\x00\x00",                 // no next IFD
        34);
    return jpeg.left(2) + exif + jpeg.mid(2);
}

// What Qt decodes with its own limit, turned grey.
QImage DecodedWhole(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read().convertToFormat(QImage::Format_Grayscale8);
}

double MeanDifference(const QImage& a, const QImage& b) {
    long long sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            sum += std::abs(a.constScanLine(y)[x] - b.constScanLine(y)[x]);
        }
    }
    return static_cast<double>(sum) / (static_cast<double>(a.width()) * a.height());
}

class LoweredQtLimit : public testing::Test {
protected:
    void SetUp() override {
        QImageReader::setAllocationLimit(1);
        if (QImageReader::allocationLimit() != 1) {
            GTEST_SKIP() << "QT_IMAGEIO_MAXALLOC sets the limit";
        }
    }
    void TearDown() override { QImageReader::setAllocationLimit(previous_); }

    // Decoded under the lowered limit; the limit is as it was after.
    static QImage Decode(const QByteArray& bytes) {
        QImage grey;
        try {
            grey = DecodePicture(bytes, PictureColours::Grey);
        } catch (const PictureError& error) {
            ADD_FAILURE() << error.what();
        }
        EXPECT_EQ(QImageReader::allocationLimit(), 1);
        return grey;
    }

private:
    int previous_ = QImageReader::allocationLimit();
};

// 1 MB holds 262144 pixels at 4 bytes. libjpeg decodes at 1/2, 1/4 or 1/8,
// the least of them within the limit; Qt would refuse anything larger.
TEST_F(LoweredQtLimit, JpegIsDecodedByLibjpegAtTheLeastReductionWithinTheLimit) {
    struct Case {
        QSize picture;
        bool turned;     // an EXIF orientation of 6
        QSize expected;  // grey, as shown
    };
    const Case cases[] = {
        {{1000, 600}, false, {500, 300}},   // 1/2
        {{1600, 1000}, false, {400, 250}},  // 1/2 is 1.6 MB: 1/4
        {{2600, 1700}, false, {325, 212}},  // 1/4 is 1.1 MB: 1/8
        // Odd sides: asking Qt for 501 x 401 would make libjpeg decode at
        // 5/8, 626 x 501 (1.25 MB), beyond the limit.
        {{1001, 801}, false, {500, 400}},
        // Reduced as stored, then turned upright.
        {{1000, 600}, true, {300, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << " x " << c.picture.height()
                                        << (c.turned ? " turned" : ""));
        QByteArray jpeg = Encoded(Colours(c.picture), "JPEG");
        if (c.turned) jpeg = WithOrientationSix(jpeg);
        const QImage grey = Decode(jpeg);
        ASSERT_EQ(grey.size(), c.expected);
        EXPECT_EQ(grey.format(), QImage::Format_Grayscale8);
        QImage whole;
        {
            QImageReader::setAllocationLimit(0);
            whole = DecodedWhole(jpeg);
            QImageReader::setAllocationLimit(1);
        }
        const QImage expected =
            whole.scaled(c.expected, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(MeanDifference(grey, expected), 3.0);
    }
}

// A PNG or BMP cannot be decoded smaller: the limit is raised for it, up to
// 8 bytes a pixel (16-bit channels), and the picture is exactly Qt's own.
TEST_F(LoweredQtLimit, OtherFormatsAreDecodedWholeUnderARaisedLimit) {
    struct Case {
        const char* format;
        QImage picture;
    };
    const Case cases[] = {
        {"PNG", Colours({1000, 600})},
        {"BMP", Colours({700, 500})},
        // 400 x 400 at 8 bytes a pixel is 1.25 MB.
        {"PNG", Colours({400, 400}, QImage::Format_RGBX64)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.format << " " << c.picture.width() << " x " << c.picture.height());
        const QByteArray bytes = Encoded(c.picture, c.format);
        const QImage grey = Decode(bytes);
        QImageReader::setAllocationLimit(0);
        const QImage whole = DecodedWhole(bytes);
        QImageReader::setAllocationLimit(1);
        EXPECT_EQ(grey, whole);
    }
}

}  // namespace
