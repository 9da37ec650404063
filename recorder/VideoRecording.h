#pragma once
// A video of the frames shown, made by an ffmpeg process fed raw grey frames
// on its standard input, into a temporary file that Finish renames into place.

#include <QProcess>
#include <QString>
#include <QTemporaryFile>

#include "recorder/GreyCanvas.h"

class VideoRecording {
public:
    // The path ends in .mp4, .webm or .mkv. Throws std::runtime_error when
    // the temporary file cannot be made.
    explicit VideoRecording(const QString& path);
    ~VideoRecording();
    VideoRecording(const VideoRecording&) = delete;
    VideoRecording& operator=(const VideoRecording&) = delete;

    // The first frame fixes the size and starts ffmpeg. Throws std::runtime_error.
    void AddFrame(const GreyCanvas& frame);
    // Waits for ffmpeg and renames the video into place; throws when it failed.
    void Finish();

    // ffmpeg as found on PATH, or empty.
    static QString FindFfmpeg();

private:
    void Start(int width, int height);
    [[noreturn]] void Fail(const std::string& what);

    QString path_;
    QTemporaryFile file_;
    QProcess ffmpeg_;
    bool started_ = false;
};
