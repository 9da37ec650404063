#include "recorder/VideoOutput.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

#include "recorder/FfmpegArguments.h"

namespace {

// Frames waiting in the pipe before the recorder waits for ffmpeg.
constexpr qint64 LargestBacklogBytes = qint64{16} * 1024 * 1024;

}  // namespace

QString VideoOutput::FindFfmpeg() {
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// ffmpeg writes the temporary file by its name.
VideoOutput::VideoOutput(const QString& path, ErrorStream& errors)
    : file_(path, ReplacingFile::Sync::No), errors_(errors) {}

VideoOutput::~VideoOutput() {
    if (ffmpeg_.state() != QProcess::NotRunning) {
        ffmpeg_.kill();
        ffmpeg_.waitForFinished(-1);
    }
}

void VideoOutput::Fail(const std::string& what) {
    PassOnMessages();
    throw std::runtime_error("cannot write the video '" + file_.Target().toStdString() +
                             "': " + what);
}

// Its messages, read from a pipe rather than inherited, so that they do not
// land on the progress line.
void VideoOutput::PassOnMessages() {
    const QByteArray text = ffmpeg_.readAllStandardError();
    errors_.Message(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

void VideoOutput::Start(int width, int height) {
    const QString program = FindFfmpeg();
    if (program.isEmpty()) {
        Fail("ffmpeg is not on PATH");
    }
    QStringList arguments;
    const std::string container = VideoContainerOf(file_.Target().toStdString());
    for (const std::string& argument :
         FfmpegArguments(container, width, height,
                         QFileInfo(file_.TemporaryPath()).absoluteFilePath().toStdString())) {
        arguments.append(QString::fromStdString(argument));
    }
    // Its standard output, which it does not use, is kept off ours, which
    // holds the checksums.
    ffmpeg_.setProcessChannelMode(QProcess::SeparateChannels);
    ffmpeg_.setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(&ffmpeg_, &QProcess::readyReadStandardError, [this] { PassOnMessages(); });
    ffmpeg_.start(program, arguments);
    if (!ffmpeg_.waitForStarted(-1)) {
        Fail("cannot start ffmpeg: " + ffmpeg_.errorString().toStdString());
    }
    started_ = true;
}

void VideoOutput::Add(const RecordedFrame& recorded) {
    const GreyCanvas& frame = recorded.Canvas();
    if (!started_) {
        Start(frame.width, frame.height);
    }
    const auto size = static_cast<qint64>(frame.pixels.size());
    if (ffmpeg_.write(reinterpret_cast<const char*>(frame.pixels.data()), size) != size) {
        Fail("ffmpeg stopped taking frames: " + ffmpeg_.errorString().toStdString());
    }
    while (ffmpeg_.bytesToWrite() > LargestBacklogBytes) {
        if (!ffmpeg_.waitForBytesWritten(-1)) {
            Fail("ffmpeg stopped taking frames: " + ffmpeg_.errorString().toStdString());
        }
    }
}

void VideoOutput::Finish() {
    if (!started_) {
        Fail("no frame was shown");
    }
    while (ffmpeg_.bytesToWrite() > 0) {
        if (!ffmpeg_.waitForBytesWritten(-1)) {
            Fail("ffmpeg stopped taking frames: " + ffmpeg_.errorString().toStdString());
        }
    }
    ffmpeg_.closeWriteChannel();
    ffmpeg_.waitForFinished(-1);
    PassOnMessages();
    if (ffmpeg_.exitStatus() != QProcess::NormalExit || ffmpeg_.exitCode() != 0) {
        Fail("ffmpeg failed (exit status " + std::to_string(ffmpeg_.exitCode()) + ")");
    }
    file_.Commit();
}
