#include "picture/UserPicture.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "picture/FitPicture.h"

namespace {

// Far more than any photograph takes, and little enough to hold in memory.
constexpr qint64 LargestFileBytes = qint64{256} * 1024 * 1024;

// The most pixels a picture's header may claim: 2^27, room for the 11648 x
// 8736 of a "100-megapixel" camera.
constexpr qint64 LargestPicturePixels = qint64{1} << 27;

// Qt's JPEG decoder gives 32-bit colour or 8-bit grey; other decoders give
// up to four channels of 16 bits.
constexpr qint64 JpegBytesAPixel = 4;
constexpr qint64 MostBytesAPixel = 8;
constexpr int Megabyte = 1024 * 1024;

// Warnings Qt's decoders give while decoding, gathered instead of printed.
QStringList* decodeWarnings = nullptr;

void GatherWarning(QtMsgType /*type*/, const QMessageLogContext& /*context*/,
                   const QString& message) {
    if (decodeWarnings != nullptr) {
        decodeWarnings->append(message);
    }
}

class GatheredWarnings {
public:
    GatheredWarnings() : previous_(qInstallMessageHandler(GatherWarning)) {
        decodeWarnings = &warnings_;
    }
    ~GatheredWarnings() {
        decodeWarnings = nullptr;
        qInstallMessageHandler(previous_);
    }
    GatheredWarnings(const GatheredWarnings&) = delete;
    GatheredWarnings& operator=(const GatheredWarnings&) = delete;

    [[nodiscard]] bool Mention(QLatin1String words) const {
        return std::ranges::any_of(warnings_, [words](const QString& warning) {
            return warning.contains(words, Qt::CaseInsensitive);
        });
    }

private:
    QtMessageHandler previous_;
    QStringList warnings_;
};

// libpng and libtiff print their errors straight to standard error; the one
// line the program prints says what went wrong instead.
class SilencedStandardError {
public:
    SilencedStandardError() : saved_(dup(STDERR_FILENO)) {
        std::fflush(stderr);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    ~SilencedStandardError() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    SilencedStandardError(const SilencedStandardError&) = delete;
    SilencedStandardError& operator=(const SilencedStandardError&) = delete;

private:
    int saved_;
};

std::string TooLarge(QSize claimed, const std::string& limit) {
    return "its header claims " + std::to_string(claimed.width()) + " x " +
           std::to_string(claimed.height()) + " pixels, more than the " + limit;
}

qint64 Pixels(QSize size) {
    return qint64{size.width()} * size.height();
}

// Whether a decoder holding bytesAPixel for each pixel of a picture of this
// size stays within Qt's allocation limit (0 is none).
bool WithinQtLimit(QSize size, qint64 bytesAPixel) {
    const int limitMegabytes = QImageReader::allocationLimit();
    return limitMegabytes <= 0 || Pixels(size) * bytesAPixel <= qint64{limitMegabytes} * Megabyte;
}

// The size to ask Qt's JPEG decoder for so that libjpeg decodes at 1/2, 1/4
// or 1/8 directly, the least reduction within Qt's limit; invalid when none
// is. Qt asks libjpeg for M/8 with M = ceil(8 / f), f the smaller of the two
// ratios of the picture's sides to the size asked for: a side rounded down
// keeps M at exactly 8 / denominator, where rounding up would make it one
// more for an odd side. libjpeg's sides, rounded up, then exceed the sides
// asked for by at most a pixel, which Qt scales away.
QSize ReducedJpegSize(QSize claimed) {
    for (const int denominator : {2, 4, 8}) {
        const QSize reduced(claimed.width() / denominator, claimed.height() / denominator);
        if (!reduced.isEmpty() && WithinQtLimit(reduced, JpegBytesAPixel)) {
            return reduced;
        }
    }
    return {};
}

// Qt's allocation limit raised, for one decode, to what a picture of the
// largest size takes, and put back after.
class RaisedQtLimit {
public:
    RaisedQtLimit() : previous_(QImageReader::allocationLimit()) {
        const auto largest = static_cast<int>(LargestPicturePixels * MostBytesAPixel / Megabyte);
        QImageReader::setAllocationLimit(std::max(previous_, largest));
    }
    ~RaisedQtLimit() { QImageReader::setAllocationLimit(previous_); }
    RaisedQtLimit(const RaisedQtLimit&) = delete;
    RaisedQtLimit& operator=(const RaisedQtLimit&) = delete;

private:
    int previous_;
};

// A BMP file header gives the file's size; Qt reads a shorter one without
// complaint, leaving the missing rows black.
bool ShorterThanItsBmpHeaderSays(const QByteArray& bytes) {
    if (bytes.size() < 6 || !bytes.startsWith("BM")) {
        return false;
    }
    uint32_t declared = 0;
    for (int i = 5; i >= 2; --i) {
        declared = declared << 8 | static_cast<uint8_t>(bytes[i]);
    }
    return declared > static_cast<uint32_t>(bytes.size());
}

// The file's bytes, or PictureError.
QByteArray ReadPictureFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        throw PictureError("no such file");
    }
    if (info.isDir()) {
        throw PictureError("it is a directory");
    }
    if (!info.isFile()) {
        throw PictureError("not a regular file");
    }
    if (info.size() > LargestFileBytes) {
        throw PictureError("it has " + std::to_string(info.size()) + " bytes, more than the " +
                           std::to_string(LargestFileBytes) + " this program reads");
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw PictureError("cannot open it: " + file.errorString().toStdString());
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw PictureError("cannot read it: " + file.errorString().toStdString());
    }
    if (bytes.isEmpty()) {
        throw PictureError("it is empty");
    }
    return bytes;
}

// A picture with transparency as it shows over black, 0xFFRRGGBB. Qt's own
// conversions to opaque formats drop the alpha and keep the hidden colour.
QImage OverBlack(const QImage& picture) {
    QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        std::transform(row, row + pixels.width(), row,
                       [](QRgb pixel) { return qPremultiply(pixel) | 0xFF000000U; });
    }
    pixels.reinterpretAsFormat(QImage::Format_RGB32);
    return pixels;
}

bool AllGrey(const QImage& rgb32) {
    for (int y = 0; y < rgb32.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb32.constScanLine(y));
        const bool grey = std::all_of(row, row + rgb32.width(), [](QRgb pixel) {
            return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
        });
        if (!grey) {
            return false;
        }
    }
    return true;
}

}  // namespace

QImage DecodePicture(const QByteArray& bytes, PictureColours colours) {
    QByteArray data = bytes;  // QBuffer wants a non-const array; this shares it
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);  // photographs turned as their camera meant
    GatheredWarnings warnings;
    if (!reader.canRead()) {
        throw PictureError("not a picture in a format this program reads");
    }

    // A picture within Qt's limit is decoded whole, as Qt would. A larger
    // JPEG (a camera's photograph) is decoded at a reduced size, and for
    // other formats the limit is raised up to the largest picture; a limit
    // the user set with QT_IMAGEIO_MAXALLOC stays.
    const QSize claimed = reader.size();
    std::optional<RaisedQtLimit> raised;
    if (claimed.isValid()) {
        if (Pixels(claimed) > LargestPicturePixels) {
            throw PictureError(TooLarge(
                claimed, std::to_string(LargestPicturePixels) + " (2^27) this program reads"));
        }
        const bool jpeg = reader.format() == "jpeg";
        const QSize reduced =
            jpeg && !WithinQtLimit(claimed, JpegBytesAPixel) ? ReducedJpegSize(claimed) : QSize();
        if (reduced.isValid()) {
            // Before the picture is turned as its camera meant, as Qt's size is.
            reader.setScaledSize(reduced);
        } else {
            if (!WithinQtLimit(claimed, jpeg ? JpegBytesAPixel : MostBytesAPixel)) {
                raised.emplace();
            }
            // Still beyond a limit the user set: refused before decoding.
            if (!WithinQtLimit(claimed, JpegBytesAPixel)) {
                throw PictureError(
                    TooLarge(claimed, std::to_string(QImageReader::allocationLimit()) +
                                          " MB Qt allows for one image"));
            }
        }
    }
    if (ShorterThanItsBmpHeaderSays(bytes)) {
        throw PictureError("it is truncated");
    }
    QImage picture;
    if (!reader.read(&picture)) {
        // Decoders that tell their size only while decoding meet the limit there.
        if (warnings.Mention(QLatin1String("allocation limit"))) {
            throw PictureError("it is larger than the " +
                               std::to_string(QImageReader::allocationLimit()) +
                               " MB Qt allows for one image");
        }
        throw PictureError("cannot decode it: " + reader.errorString().toStdString());
    }
    // libjpeg only warns when the data ends early, and fills the rest in grey.
    if (warnings.Mention(QLatin1String("premature end"))) {
        throw PictureError("it is truncated");
    }
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1) {
        throw PictureError("it holds no pixels");
    }
    if (picture.format() == QImage::Format_Grayscale8) {
        return picture;
    }
    if (!picture.hasAlphaChannel()) {
        if (colours == PictureColours::Keep && !picture.isGrayscale()) {
            QImage colour = picture.convertToFormat(QImage::Format_RGB32);
            if (!AllGrey(colour)) {
                return colour;
            }
        }
        // Grey pixels go the way they always went, whatever their file's format.
        return picture.convertToFormat(QImage::Format_Grayscale8);
    }
    QImage colour = OverBlack(picture);
    if (colours == PictureColours::Keep && !AllGrey(colour)) {
        return colour;
    }
    return colour.convertToFormat(QImage::Format_Grayscale8);
}

QImage LoadPictureFile(const QString& path, QSize area, PictureFit fit, PictureColours colours) {
    const SilencedStandardError quiet;
    // The file's bytes, tens of megabytes for a camera's photograph, are
    // freed before the picture is fitted.
    const QImage picture = DecodePicture(ReadPictureFile(path), colours);
    return FitPicture(picture, area, fit);
}
