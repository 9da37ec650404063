// --picture: the user's picture in place of the stored one, as it is when it
// already fits, fitted otherwise, and refused with one line when it cannot be
// read, with every earlier output left as it was.

#include <zlib.h>

#include <QBuffer>
#include <QImage>
#include <string>
#include <vector>

#include "RecorderProcess.h"
#include "window/FadeFrames.h"

namespace {

// A grey picture of the stored picture's size whose every pixel differs from
// its neighbours, and the same as the program's image type.
QImage PatternPicture() {
    QImage picture(276, 185, QImage::Format_Grayscale8);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.scanLine(y)[x] = static_cast<uchar>((x * 7 + y * 31 + x * y) & 0xff);
        }
    }
    return picture;
}

TDIB AsDib(const QImage& grey) {
    TDIB dib;
    dib.SetSize(grey.width(), grey.height(), 8);
    for (int y = 0; y < grey.height(); ++y) {
        std::copy_n(grey.constScanLine(y), grey.width(), dib.ScanLine(y));
    }
    return dib;
}

// Also when its grey pixels are stored as colour.
TEST_F(RecorderProcess, GreyPictureOfTheStoredSizeIsPlayedExactlyAsItIs) {
    const QImage picture = PatternPicture();
    const QImage stored[] = {picture, picture.convertToFormat(QImage::Format_RGB32)};
    const std::string expected = ChecksumLines(Fade2Frames(AsDib(picture)));
    for (const std::string format : {"pgm", "png", "bmp", "rgb.png", "rgb.bmp"}) {
        SCOPED_TRACE(format);
        const std::string name = "picture." + format;
        const bool rgb = format.starts_with("rgb");
        ASSERT_TRUE(stored[rgb ? 1 : 0].save(QString::fromStdString((dir / name).string()),
                                             format.substr(rgb ? 4 : 0).c_str()));
        const Recording run = Record("click Fade2\n", "--checksums --picture " + name);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.err, "");
    }
}

// The stored picture's levels stop at 207; a user's reach 255. Every effect
// plays such a picture to its end (the sanitizer build checks how).
TEST_F(RecorderProcess, EveryEffectPlaysAPictureOfTheWholeGreyRange) {
    QImage picture(276, 185, QImage::Format_Grayscale8);
    for (int y = 0; y < 185; ++y) {
        for (int x = 0; x < 276; ++x) {
            picture.scanLine(y)[x] = static_cast<uchar>(y < 20 ? 255 : (x + y * 5) % 256);
        }
    }
    ASSERT_TRUE(picture.save(QString::fromStdString((dir / "full.pgm").string())));
    const std::string expected = ChecksumLines(Fade3Frames(AsDib(picture)));
    const Recording fade = Record("click Fade3\n", "--checksums --picture full.pgm");
    ASSERT_EQ(fade.status, 0) << fade.err;
    EXPECT_EQ(fade.out, expected);

    for (const char* script :
         {"click Rotate\n", "click Distort\n", "click Distort2\n", "click Reset\nclick Ink\n",
          "click Water\nframes 20\nmove 5 5\nframes 2\nmove 270 180\nframes 2\ndown 138 92\n"
          "frames 60\nclose\n",
          "click Rain\nframes 60\nclose\n", "click PlayWater\nframes 60\nclose\n"}) {
        SCOPED_TRACE(script);
        const Recording run = Record(script, "--checksums --picture full.pgm");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_GT(std::count(run.out.begin(), run.out.end(), '\n'), 30);
    }
}

// The first frame a run wrote to frames/.
QImage FirstFrame(const std::filesystem::path& dir, const Recording& run) {
    EXPECT_EQ(run.status, 0) << run.err;
    return QImage(QString::fromStdString((dir / "frames" / "frame-000001.png").string()))
        .convertToFormat(QImage::Format_Grayscale8);
}

int Level(const QImage& grey, int x, int y) {
    return grey.constScanLine(y)[x];
}

TEST_F(RecorderProcess, ColourPicturesAskedGreyAreTurnedGreyByQtAndFittedByCoverOrContain) {
    // 400 x 100: red on the left, blue on the right.
    QImage picture(400, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 100; ++y) {
        for (int x = 200; x < 400; ++x) picture.setPixel(x, y, qRgb(0, 0, 255));
    }
    ASSERT_TRUE(picture.save(QString::fromStdString((dir / "wide.png").string())));
    const auto grey = [](Qt::GlobalColor colour) {
        QImage pixel(1, 1, QImage::Format_RGB32);
        pixel.fill(colour);
        return Level(pixel.convertToFormat(QImage::Format_Grayscale8), 0, 0);
    };
    const int red = grey(Qt::red);
    const int blue = grey(Qt::blue);
    ASSERT_NE(red, blue);

    // Cover: 740 x 185, its middle 276 columns; the halves meet at column 138.
    const QImage cover =
        FirstFrame(dir, Record("click Reset\n", "--frames frames --picture wide.png --grey"));
    ASSERT_EQ(cover.size(), QSize(276, 185));
    for (int y : {0, 92, 184}) {
        for (int x : {0, 130}) EXPECT_EQ(Level(cover, x, y), red) << x << "," << y;
        for (int x : {146, 275}) EXPECT_EQ(Level(cover, x, y), blue) << x << "," << y;
    }

    // Contain: 276 x 69 from row 58, black above and below.
    const QImage contain = FirstFrame(
        dir, Record("click Reset\n", "--frames frames --picture wide.png --fit contain --grey"));
    ASSERT_EQ(contain.size(), QSize(276, 185));
    for (int x : {0, 137, 275}) {
        for (int y : {0, 56, 128, 184}) EXPECT_EQ(Level(contain, x, y), 0) << x << "," << y;
    }
    for (int y : {60, 92, 125}) {
        for (int x : {0, 130}) EXPECT_EQ(Level(contain, x, y), red) << x << "," << y;
        for (int x : {146, 275}) EXPECT_EQ(Level(contain, x, y), blue) << x << "," << y;
    }
}

// A contained side of 246.67 pixels is 247, not 246: the picture's first
// and last columns (rows) on the canvas are where rounding puts them.
TEST_F(RecorderProcess, ContainRoundsTheScaledSidesToTheNearestPixel) {
    struct Case {
        QSize picture;
        bool acrossColumns;  // the rounded side is the width
        int first;           // the picture's first and last column (row), black beyond
        int last;
    };
    // 4000 x 3000 into 276 x 185: 246.67 x 185 is 247 columns from column 14
    // (246 from 15 when truncated). 4000 x 2530: 276 x 174.57 is 175 rows
    // from row 5 (174, to row 178, when truncated).
    for (const Case& c : {Case{{4000, 3000}, true, 14, 260}, Case{{4000, 2530}, false, 5, 179}}) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << " x " << c.picture.height());
        QImage picture(c.picture, QImage::Format_Grayscale8);
        picture.fill(200);
        ASSERT_TRUE(picture.save(QString::fromStdString((dir / "large.png").string())));
        const QImage frame = FirstFrame(
            dir, Record("click Reset\n", "--frames frames --picture large.png --fit contain"));
        ASSERT_EQ(frame.size(), QSize(276, 185));
        const int across = c.acrossColumns ? 185 : 276;
        for (int along = 0; along < across; along += across - 1) {
            const auto level = [&](int edge) {
                return c.acrossColumns ? Level(frame, edge, along) : Level(frame, along, edge);
            };
            EXPECT_EQ(level(c.first - 1), 0) << along;
            EXPECT_EQ(level(c.first), 200) << along;
            EXPECT_EQ(level(c.last), 200) << along;
            EXPECT_EQ(level(c.last + 1), 0) << along;
        }
        std::filesystem::remove_all(dir / "frames");
    }
}

TEST_F(RecorderProcess, PicturesOfExtremeShapesAreFittedEitherWay) {
    struct Case {
        int width;
        int height;
    };
    for (const Case c : {Case{1, 1}, Case{1, 20000}, Case{20000, 1}, Case{276, 1}}) {
        QImage picture(c.width, c.height, QImage::Format_Grayscale8);
        picture.fill(200);
        ASSERT_TRUE(picture.save(QString::fromStdString((dir / "odd.png").string())));
        for (const char* fit : {"cover", "contain"}) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + fit);
            const QImage shown = FirstFrame(
                dir, Record("click Reset\n",
                            std::string("--frames frames --picture odd.png --fit ") + fit));
            ASSERT_EQ(shown.size(), QSize(276, 185));
            // The picture's level at the middle, where a one-pixel line is
            // placed ((276 - 1) / 2, (185 - 1) / 2); covering leaves no black.
            EXPECT_EQ(Level(shown, 137, 92), 200);
            if (std::string(fit) == "cover") {
                EXPECT_EQ(Level(shown, 0, 0), 200);
                EXPECT_EQ(Level(shown, 275, 184), 200);
            }
        }
    }
}

// A JPEG beyond Qt's allocation limit (a camera's photograph beyond its
// 128 MB) is decoded at a reduced size and shown; other formats are held to
// a limit the user set with QT_IMAGEIO_MAXALLOC.
TEST_F(RecorderProcess, JpegBeyondQtsLimitIsShownAndOtherFormatsKeepTheUsersLimit) {
    // 1200 x 600, 2.75 MB at 4 bytes a pixel: red on the left, blue on the right.
    QImage picture(1200, 600, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 600; ++y) {
        for (int x = 600; x < 1200; ++x) picture.setPixel(x, y, qRgb(0, 0, 255));
    }
    ASSERT_TRUE(picture.save(QString::fromStdString((dir / "wide.jpg").string())));
    ASSERT_TRUE(picture.save(QString::fromStdString((dir / "wide.png").string())));
    const std::string limit = "QT_IMAGEIO_MAXALLOC=1";
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);

    // Cover: 370 x 185, its middle 276 columns; the halves meet at column 138.
    const QImage shown = FirstFrame(
        dir, Record("click Reset\n", "--frames frames --picture wide.jpg", "script.txt", limit));
    ASSERT_EQ(shown.size(), QSize(276, 185));
    for (int y : {0, 92, 184}) {
        for (int x : {0, 130}) {
            EXPECT_NEAR(Level(shown, x, y), Level(grey, 0, 0), 3) << x << "," << y;
        }
        for (int x : {146, 275}) {
            EXPECT_NEAR(Level(shown, x, y), Level(grey, 1199, 0), 3) << x << "," << y;
        }
    }

    const Recording png =
        Record("click Reset\n", "--checksums --picture wide.png", "script.txt", limit);
    EXPECT_EQ(png.status, 2);
    EXPECT_NE(png.err.find("claims 1200 x 600 pixels, more than the 1 MB Qt allows"),
              std::string::npos)
        << png.err;
}

// A PNG header and one empty data chunk for a picture of this size.
std::string PngClaiming(uint32_t width, uint32_t height) {
    QImage small(2, 2, QImage::Format_Grayscale8);
    small.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
    std::string bytes = png.toStdString();
    // Width and height follow the signature (8), the chunk length and "IHDR" (8).
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        bytes[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    // The header's CRC over "IHDR" and its 13 bytes.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17);
    for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return bytes;
}

TEST_F(RecorderProcess, PictureThatCannotBeReadExitsTwoWithOneLineAndTouchesNoOutput) {
    const QImage picture = PatternPicture();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    WriteWholeFile(dir / "truncated.png", png.toStdString().substr(0, png.size() / 2));
    QByteArray jpeg;
    QBuffer jpegBuffer(&jpeg);
    jpegBuffer.open(QIODevice::WriteOnly);
    picture.save(&jpegBuffer, "JPEG");
    WriteWholeFile(dir / "truncated.jpg", jpeg.toStdString().substr(0, jpeg.size() / 2));
    QByteArray bmp;
    QBuffer bmpBuffer(&bmp);
    bmpBuffer.open(QIODevice::WriteOnly);
    picture.save(&bmpBuffer, "BMP");
    WriteWholeFile(dir / "truncated.bmp", bmp.toStdString().substr(0, bmp.size() - 300));
    WriteWholeFile(dir / "huge.png", PngClaiming(30000, 30000));
    WriteWholeFile(dir / "beyond.png", PngClaiming(16384, 8193));  // 2^27 + 16384 pixels
    WriteWholeFile(dir / "text.png", "not a picture at all\n");
    WriteWholeFile(dir / "empty.png", "");
    std::filesystem::create_directory(dir / "folder.png");

    struct Case {
        std::string picture;
        const char* what;
    };
    const std::vector<Case> cases = {
        {"truncated.png", "cannot decode it"},
        {"truncated.jpg", "truncated"},
        {"truncated.bmp", "truncated"},
        {"huge.png", "claims 30000 x 30000 pixels"},
        {"beyond.png", "claims 16384 x 8193 pixels, more than the 134217728 (2^27)"},
        {"text.png", "not a picture"},
        {"empty.png", "empty"},
        {"folder.png", "directory"},
        {"/dev/zero", "not a regular file"},
        {"missing.png", "no such file"},
    };
    WriteWholeFile(dir / "old.gif", "an earlier GIF");
    WriteWholeFile(dir / "old.webp", "an earlier WebP");
    std::filesystem::create_directory(dir / "frames");
    WriteWholeFile(dir / "frames" / "frame-000001.png", "an earlier frame");
    WriteWholeFile(dir / "script.txt", "click Fade2\n");
    const std::vector<std::string> before = FilesInDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        const Recording run = Record(
            "click Fade2\n", "--picture " + c.picture +
                                 " --checksums --frames frames --gif old.gif --webp old.webp");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.rfind("vorlume-record: --picture '" + c.picture + "': ", 0), 0U)
            << run.err;
        EXPECT_NE(run.err.find(c.what), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(FilesInDir(), before);
        EXPECT_EQ(ReadWholeFile(dir / "old.gif"), "an earlier GIF");
        EXPECT_EQ(ReadWholeFile(dir / "old.webp"), "an earlier WebP");
        EXPECT_EQ(ReadWholeFile(dir / "frames" / "frame-000001.png"), "an earlier frame");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "frames"),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

}  // namespace
