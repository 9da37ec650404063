#include "recorder/FrameRecorder.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "recorder/FrameChecksum.h"
#include "recorder/GifRecording.h"
#include "recorder/VideoRecording.h"
#include "recorder/WebpAnimation.h"

namespace {

// Four bytes a pixel in the encoders at most: a gigabyte a frame.
constexpr int64_t LargestOutputPixels = int64_t{1} << 28;

void WriteToStandardError(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace

FrameRecorder::FrameRecorder(const RecorderOptions& options)
    : checksums_(options.checksums),
      scale_(options.scale),
      framesDir_(QString::fromStdString(options.framesDir)),
      webpFile_(QString::fromStdString(options.webpFile)),
      webpQuality_(options.webpQuality) {
    if (!framesDir_.isEmpty() && !QDir().mkpath(framesDir_)) {
        throw std::runtime_error("cannot create the directory '" + options.framesDir + "'");
    }
    if (!options.gifFile.empty()) {
        gif_ = std::make_unique<GifRecording>(QString::fromStdString(options.gifFile));
    }
    if (!webpFile_.isEmpty()) {
        // Fails now rather than after the whole run when the file cannot be made.
        QSaveFile probe(webpFile_);
        if (!probe.open(QIODevice::WriteOnly)) {
            throw std::runtime_error("cannot write '" + options.webpFile +
                                     "': " + probe.errorString().toStdString());
        }
    }
    if (!options.videoFile.empty()) {
        video_ = std::make_unique<VideoRecording>(QString::fromStdString(options.videoFile));
    }
    if (options.WritesFiles() && isatty(STDERR_FILENO) != 0) {
        progress_.emplace(ProgressLine::Clock::now(), WriteToStandardError);
    }
}

FrameRecorder::~FrameRecorder() = default;

bool FrameRecorder::Add(const QImage& shown) {
    if (!failure_.empty()) return false;
    try {
        Record(shown);
    } catch (const std::exception& error) {
        failure_ = error.what();
        return false;
    }
    return true;
}

const GreyCanvas& FrameRecorder::OutputFrame(const QImage& grey) {
    if (!sized_) {
        const int64_t width = int64_t{grey.width()} * scale_;
        const int64_t height = int64_t{grey.height()} * scale_;
        if (width * height > LargestOutputPixels) {
            throw std::runtime_error("frames of " + std::to_string(width) + " x " +
                                     std::to_string(height) +
                                     " pixels are more than this program writes to files");
        }
        placed_ = GreyCanvas(grey.width(), grey.height());
        sized_ = true;
    }
    PlaceCentred(grey.constBits(), grey.bytesPerLine(), grey.width(), grey.height(), placed_);
    if (scale_ == 1) return placed_;
    ScaleByReplication(placed_, scale_, scaled_);
    return scaled_;
}

void FrameRecorder::Record(const QImage& shown) {
    ++count_;
    if (checksums_) {
        // The bytes the image held, each row exactly its width.
        const uint32_t crc =
            FrameCrc32(shown.constBits(), shown.bytesPerLine(), shown.width(), shown.height());
        const std::string line = ChecksumLine(count_, shown.width(), shown.height(), crc) + "\n";
        std::fputs(line.c_str(), stdout);
    }
    if (framesDir_.isEmpty() && !gif_ && webpFile_.isEmpty() && !video_) return;
    const QImage grey = shown.format() == QImage::Format_Grayscale8
                            ? shown
                            : shown.convertToFormat(QImage::Format_Grayscale8);
    const GreyCanvas& frame = OutputFrame(grey);
    if (!framesDir_.isEmpty()) WritePng(frame);
    if (gif_) gif_->AddFrame(frame);
    if (!webpFile_.isEmpty()) {
        if (!webp_)
            webp_ = std::make_unique<WebpAnimation>(frame.width, frame.height, webpQuality_);
        webp_->Add(frame);
    }
    if (video_) video_->AddFrame(frame);
    if (progress_) progress_->Frame(ProgressLine::Clock::now());
}

void FrameRecorder::WritePng(const GreyCanvas& frame) const {
    const QString name = QStringLiteral("frame-%1.png").arg(count_, 6, 10, QLatin1Char('0'));
    const QString target = QDir(framesDir_).filePath(name);
    const QImage image(frame.pixels.data(), frame.width, frame.height, frame.width,
                       QImage::Format_Grayscale8);
    // Renamed into place when complete; no QSaveFile, whose flush to disk
    // for every frame would cost more than the whole run.
    QFile file(target + QStringLiteral(".part"));
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         image.save(&file, "PNG") && file.flush();
    std::string reason = file.errorString().toStdString();
    file.close();
    if (written && std::rename(QFile::encodeName(file.fileName()).constData(),
                               QFile::encodeName(target).constData()) == 0) {
        return;
    }
    if (written) reason = std::strerror(errno);
    file.remove();
    throw std::runtime_error("cannot write '" + target.toStdString() + "': " + reason);
}

void FrameRecorder::Finish() {
    std::fflush(stdout);
    if (progress_) progress_->End(ProgressLine::Clock::now());
    if (!failure_.empty()) throw std::runtime_error(failure_);
    if (gif_) gif_->Finish();
    if (!webpFile_.isEmpty()) {
        if (!webp_) {
            throw std::runtime_error("no frame was shown, so the WebP '" + webpFile_.toStdString() +
                                     "' was not written");
        }
        const std::vector<uint8_t> bytes = webp_->Finish();
        QSaveFile file(webpFile_);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
            !file.commit()) {
            throw std::runtime_error("cannot write '" + webpFile_.toStdString() +
                                     "': " + file.errorString().toStdString());
        }
    }
    if (video_) video_->Finish();
}
