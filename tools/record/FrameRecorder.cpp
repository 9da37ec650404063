/*
 * Sends each shown image to whichever of three outputs are switched on. Add keeps the first
 * failure's text instead of letting the exception out, and from then on refuses frames; Finish
 * throws that text. Callers therefore call Finish once after the last Add, both to complete the
 * GIF and to learn of an error.
 */
#include "tools/record/FrameRecorder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "tools/record/FrameChecksum.h"
#include "tools/record/GifRecording.h"

FrameRecorder::FrameRecorder(const RecorderOptions& options)
    : checksums_(options.checksums), framesDir_(QString::fromStdString(options.framesDir)) {
    if (!framesDir_.isEmpty() && !QDir().mkpath(framesDir_)) {
        throw std::runtime_error("cannot create the directory '" + options.framesDir + "'");
    }
    if (!options.gifFile.empty()) {
        gif_ = std::make_unique<GifRecording>(QString::fromStdString(options.gifFile));
    }
}

// Defined here because the header only declares GifRecording, and deleting it through unique_ptr
// needs the full type.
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

void FrameRecorder::Record(const QImage& shown) {
    // Counted before any output, so the first frame is 1 and its checksum line and PNG carry the
    // same number.
    ++count_;
    if (checksums_) {
        // The bytes the image held, each row exactly its width.
        const uint32_t crc =
            FrameCrc32(shown.constBits(), shown.bytesPerLine(), shown.width(), shown.height());
        const std::string line = ChecksumLine(count_, shown.width(), shown.height(), crc) + "\n";
        std::fputs(line.c_str(), stdout);
    }
    if (framesDir_.isEmpty() && !gif_) return;
    // An image that is already grey is shared, not converted. Checksums above use the original
    // bytes in either case.
    const QImage grey = shown.format() == QImage::Format_Grayscale8
                            ? shown
                            : shown.convertToFormat(QImage::Format_Grayscale8);
    if (!framesDir_.isEmpty()) WritePng(grey);
    if (gif_) gif_->AddFrame(grey);
}

void FrameRecorder::WritePng(const QImage& grey) const {
    // Padded to six digits, so that names sort in frame order: frame 7 becomes frame-000007.png.
    const QString name = QStringLiteral("frame-%1.png").arg(count_, 6, 10, QLatin1Char('0'));
    const QString target = QDir(framesDir_).filePath(name);
    // Renamed into place when complete; no QSaveFile, whose flush to disk
    // for every frame would cost more than the whole run.
    QFile file(target + QStringLiteral(".part"));
    // The flush is part of the test, since buffered data may fail only when it is really written.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         grey.save(&file, "PNG") && file.flush();
    // Taken before close, which resets the file's error.
    std::string reason = file.errorString().toStdString();
    file.close();
    // std::rename replaces an existing target on POSIX systems, where QFile::rename would refuse,
    // so a run can overwrite an earlier one's frames.
    if (written && std::rename(QFile::encodeName(file.fileName()).constData(),
                               QFile::encodeName(target).constData()) == 0) {
        return;
    }
    // After a good write the rename is what failed, and errno must be read before remove can
    // change it.
    if (written) reason = std::strerror(errno);
    file.remove();
    throw std::runtime_error("cannot write '" + target.toStdString() + "': " + reason);
}

void FrameRecorder::Finish() {
    // Checksum lines already printed are pushed out even when a failure is about to be thrown.
    std::fflush(stdout);
    if (!failure_.empty()) throw std::runtime_error(failure_);
    if (gif_) gif_->Finish();
}
