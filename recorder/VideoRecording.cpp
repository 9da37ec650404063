/*
 * Pipes raw grey frames into an ffmpeg child process, which encodes them into a hidden temporary
 * file beside the target. The constructor makes that file, the first AddFrame starts ffmpeg with
 * that frame's size, and later calls only queue more bytes. Finish closes the pipe, waits for
 * ffmpeg and renames the file to the wanted path. Until that rename succeeds nothing at the target
 * path is touched, and the temporary file is deleted with the object.
 */
#include "recorder/VideoRecording.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "recorder/FfmpegArguments.h"

namespace {

// Frames waiting in the pipe before the recorder waits for ffmpeg.
constexpr qint64 LargestBacklogBytes = qint64{16} * 1024 * 1024;

}  // namespace

QString VideoRecording::FindFfmpeg() {
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

VideoRecording::VideoRecording(const QString& path) : path_(path) {
    // Beside the video, so that the rename stays on one file system.
    const QFileInfo target(path);
    file_.setFileTemplate(target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() +
                                                        QStringLiteral(".XXXXXX")));
    if (!file_.open()) {
        throw std::runtime_error("cannot write '" + path.toStdString() +
                                 "': " + file_.errorString().toStdString());
    }
    file_.close();  // ffmpeg writes it
    // The video gets the permissions a new file gets, not the temporary's 0600.
    const mode_t mask = umask(0);
    // umask can only be read by setting it, so the old value is put back at once. With a mask of
    // 022 the file gets 0666 & ~022 = 0644.
    umask(mask);
    chmod(QFile::encodeName(file_.fileName()).constData(), 0666 & ~mask);
}

VideoRecording::~VideoRecording() {
    if (ffmpeg_.state() != QProcess::NotRunning) {
        // Reached when recording is abandoned before Finish. ffmpeg has to be gone before the
        // temporary file it writes is removed.
        ffmpeg_.kill();
        ffmpeg_.waitForFinished(-1);
    }
}

void VideoRecording::Fail(const std::string& what) {
    throw std::runtime_error("cannot write the video '" + path_.toStdString() + "': " + what);
}

void VideoRecording::Start(int width, int height) {
    const QString program = FindFfmpeg();
    if (program.isEmpty()) Fail("ffmpeg is not on PATH");
    QStringList arguments;
    const std::string container = VideoContainerOf(path_.toStdString());
    for (const std::string& argument :
         FfmpegArguments(container, width, height,
                         QFileInfo(file_.fileName()).absoluteFilePath().toStdString())) {
        arguments.append(QString::fromStdString(argument));
    }
    // Its messages go to our standard error; its standard output, which it
    // does not use, is kept off ours, which holds the checksums.
    ffmpeg_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg_.setStandardOutputFile(QProcess::nullDevice());
    ffmpeg_.start(program, arguments);
    if (!ffmpeg_.waitForStarted(-1))
        Fail("cannot start ffmpeg: " + ffmpeg_.errorString().toStdString());
    started_ = true;
}

void VideoRecording::AddFrame(const GreyCanvas& frame) {
    // Raw frames carry no size, so ffmpeg cuts its input by the first frame's width and height,
    // and later frames must match them.
    if (!started_) Start(frame.width, frame.height);
    const auto size = static_cast<qint64>(frame.pixels.size());
    if (ffmpeg_.write(reinterpret_cast<const char*>(frame.pixels.data()), size) != size) {
        Fail("ffmpeg stopped taking frames: " + ffmpeg_.errorString().toStdString());
    }
    // write only queues the bytes in memory, so a slow ffmpeg is waited for here. Grey frames of
    // 1920 x 1080 take 2,073,600 bytes each: eight fit below the limit, a ninth makes the loop
    // wait.
    while (ffmpeg_.bytesToWrite() > LargestBacklogBytes) {
        if (!ffmpeg_.waitForBytesWritten(-1)) {
            Fail("ffmpeg stopped taking frames: " + ffmpeg_.errorString().toStdString());
        }
    }
}

void VideoRecording::Finish() {
    if (!started_) Fail("no frame was shown");
    while (ffmpeg_.bytesToWrite() > 0) {
        if (!ffmpeg_.waitForBytesWritten(-1)) {
            Fail("ffmpeg stopped taking frames: " + ffmpeg_.errorString().toStdString());
        }
    }
    // The end of its input tells ffmpeg that no frame follows; without it the unlimited wait below
    // would not return.
    ffmpeg_.closeWriteChannel();
    ffmpeg_.waitForFinished(-1);
    if (ffmpeg_.exitStatus() != QProcess::NormalExit || ffmpeg_.exitCode() != 0) {
        Fail("ffmpeg failed (exit status " + std::to_string(ffmpeg_.exitCode()) + ")");
    }
    if (std::rename(QFile::encodeName(file_.fileName()).constData(),
                    QFile::encodeName(path_).constData()) != 0) {
        Fail(std::strerror(errno));
    }
    // The temporary name is gone after the rename, so the destructor must not try to remove it.
    file_.setAutoRemove(false);
}
