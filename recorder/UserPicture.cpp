#include "recorder/UserPicture.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Far more than any photograph takes, and little enough to hold in memory.
constexpr qint64 LargestFileBytes = qint64{256} * 1024 * 1024;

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
// line the recorder prints says what went wrong instead.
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

std::string TooLarge(int width, int height, int limitMegabytes) {
    return "its header claims " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than the " + std::to_string(limitMegabytes) +
           " MB Qt allows for one image";
}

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

}  // namespace

QImage DecodeGreyPicture(const QByteArray& bytes) {
    QByteArray data = bytes;  // QBuffer wants a non-const array; this shares it
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);  // photographs turned as their camera meant
    GatheredWarnings warnings;
    if (!reader.canRead()) {
        throw PictureError("not a picture in a format this program reads");
    }

    const QSize claimed = reader.size();
    const int limitMegabytes = QImageReader::allocationLimit();
    // Decoders may hold up to 4 bytes a pixel.
    if (claimed.isValid() && limitMegabytes > 0 &&
        qint64{claimed.width()} * claimed.height() * 4 > qint64{limitMegabytes} * 1024 * 1024) {
        throw PictureError(TooLarge(claimed.width(), claimed.height(), limitMegabytes));
    }
    if (ShorterThanItsBmpHeaderSays(bytes)) {
        throw PictureError("it is truncated");
    }
    QImage picture;
    if (!reader.read(&picture)) {
        // Decoders that tell their size only while decoding meet the limit there.
        if (warnings.Mention(QLatin1String("allocation limit"))) {
            throw PictureError("it is larger than the " + std::to_string(limitMegabytes) +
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
    return picture.convertToFormat(QImage::Format_Grayscale8);
}

QImage FitPicture(const QImage& grey, QSize area, PictureFit fit) {
    if (grey.size() == area && grey.format() == QImage::Format_Grayscale8) {
        return grey;
    }
    const double width = grey.width();
    const double height = grey.height();
    if (fit == PictureFit::Cover) {
        // Only the part that stays in view is scaled: scaling the whole of a
        // very narrow picture to cover the area would make an image of
        // gigabytes.
        const double scale = std::max(area.width() / width, area.height() / height);
        const int seenWidth =
            std::clamp(static_cast<int>(std::lround(area.width() / scale)), 1, grey.width());
        const int seenHeight =
            std::clamp(static_cast<int>(std::lround(area.height() / scale)), 1, grey.height());
        const QRect seen((grey.width() - seenWidth) / 2, (grey.height() - seenHeight) / 2,
                         seenWidth, seenHeight);
        return grey.copy(seen)
            .scaled(area, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_Grayscale8);
    }
    const double scale = std::min(area.width() / width, area.height() / height);
    const QSize size(std::max(1, static_cast<int>(std::lround(width * scale))),
                     std::max(1, static_cast<int>(std::lround(height * scale))));
    const QImage scaled = grey.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_Grayscale8);
    QImage fitted(area, QImage::Format_Grayscale8);
    fitted.fill(0);
    // Centred on black.
    const QPoint corner((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2);
    for (int y = 0; y < scaled.height(); ++y) {
        std::copy_n(scaled.constScanLine(y), scaled.width(),
                    fitted.scanLine(corner.y() + y) + corner.x());
    }
    return fitted;
}

QImage LoadPictureFile(const QString& path, QSize area, PictureFit fit) {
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
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw PictureError("cannot read it: " + file.errorString().toStdString());
    }
    if (bytes.isEmpty()) {
        throw PictureError("it is empty");
    }
    const SilencedStandardError quiet;
    return FitPicture(DecodeGreyPicture(bytes), area, fit);
}
