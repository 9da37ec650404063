#include "recorder/VideoOutput.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "recorder/FfmpegArguments.h"

namespace {

// Frames waiting in the pipe before the recorder waits for ffmpeg.
constexpr qint64 LargestBacklogBytes = qint64{16} * 1024 * 1024;
// What is kept of ffmpeg's messages: its last words explain a failure.
constexpr std::size_t LargestMessagesBytes = std::size_t{64} * 1024;

// The system's reason for a failed write where ffmpeg's messages name one
// ("...: No space left on device"), else empty.
std::string ReasonNamedIn(const std::string& messages) {
    for (const int error : {ENOSPC, EDQUOT, EFBIG, EROFS, EACCES, EPERM, EIO}) {
        std::string reason = std::strerror(error);
        if (messages.find(reason) != std::string::npos) {
            return reason;
        }
    }
    return {};
}

}  // namespace

QString VideoOutput::FindFfmpeg() {
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// ffmpeg writes the temporary file by its name.
VideoOutput::VideoOutput(const QString& path, ErrorStream& errors, bool verbose)
    : file_(path, ReplacingFile::Sync::No), errors_(errors), verbose_(verbose) {}

VideoOutput::~VideoOutput() {
    if (ffmpeg_.state() != QProcess::NotRunning) {
        ffmpeg_.kill();
        ffmpeg_.waitForFinished(-1);
    }
}

void VideoOutput::Fail(const std::string& what) {
    if (started_ && ffmpeg_.state() != QProcess::NotRunning) {
        // Its last words, when it has stopped taking frames.
        ffmpeg_.waitForFinished(1000);
    }
    GatherMessages();
    const std::string reason = ReasonNamedIn(messages_);
    std::string line = "cannot write the video '" + file_.Target().toStdString() +
                       "': " + (reason.empty() ? what : reason);
    if (!messages_.empty() && (verbose_ || reason.empty())) {
        line += "\nffmpeg said:\n" + messages_;
        if (line.back() == '\n') {
            line.pop_back();
        }
    }
    throw std::runtime_error(line);
}

// Its messages, read from a pipe rather than inherited, so that they never
// land on the progress line.
void VideoOutput::GatherMessages() {
    const QByteArray text = ffmpeg_.readAllStandardError();
    messages_.append(text.constData(), static_cast<std::size_t>(text.size()));
    if (messages_.size() > LargestMessagesBytes) {
        messages_.erase(0, messages_.size() - LargestMessagesBytes);
    }
}

void VideoOutput::Start(int width, int height, VideoInput input) {
    const QString program = FindFfmpeg();
    if (program.isEmpty()) {
        Fail("ffmpeg is not on PATH");
    }
    QStringList arguments;
    const std::string container = VideoContainerOf(file_.Target().toStdString());
    for (const std::string& argument : FfmpegArguments(
             container, width, height,
             QFileInfo(file_.TemporaryPath()).absoluteFilePath().toStdString(), input)) {
        arguments.append(QString::fromStdString(argument));
    }
    // Its standard output, which it does not use, is kept off ours, which
    // holds the checksums.
    ffmpeg_.setProcessChannelMode(QProcess::SeparateChannels);
    ffmpeg_.setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(&ffmpeg_, &QProcess::readyReadStandardError, [this] { GatherMessages(); });
    ffmpeg_.start(program, arguments);
    if (!ffmpeg_.waitForStarted(-1)) {
        Fail("cannot start ffmpeg: " + ffmpeg_.errorString().toStdString());
    }
    started_ = true;
}

void VideoOutput::Add(const RecordedFrame& recorded) {
    // ffmpeg reads one layout throughout, the first frame's; a later frame
    // of the other kind is turned into it.
    if (!started_) {
        colour_ = recorded.IsColour();
    }
    if (colour_) {
        const RgbCanvas& frame = recorded.ColourCanvas();
        Write(frame.width, frame.height, frame.pixels);
    } else {
        const GreyCanvas& frame = recorded.Canvas();
        Write(frame.width, frame.height, frame.pixels);
    }
}

void VideoOutput::Write(int width, int height, const std::vector<uint8_t>& pixels) {
    if (!started_) {
        Start(width, height, colour_ ? VideoInput::Rgb : VideoInput::Grey);
    }
    const auto size = static_cast<qint64>(pixels.size());
    if (ffmpeg_.write(reinterpret_cast<const char*>(pixels.data()), size) != size) {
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
    if (ffmpeg_.exitStatus() != QProcess::NormalExit) {
        Fail("ffmpeg ended abnormally");
    }
    if (ffmpeg_.exitCode() != 0) {
        Fail("ffmpeg failed (exit status " + std::to_string(ffmpeg_.exitCode()) + ")");
    }
    GatherMessages();
    if (verbose_ && !messages_.empty()) {
        errors_.Message(messages_);
    }
    file_.Commit();
}
