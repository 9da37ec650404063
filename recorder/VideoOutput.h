#pragma once
// A video of the frames shown, made by an ffmpeg process fed raw frames, grey
// or red-green-blue as the first one is, on its standard input, into a
// temporary file that Finish renames into place. What ffmpeg says is kept: a failure is told in one
// line with its reason, and ffmpeg's own text follows only when asked for or when it is the only
// explanation.

#include <QProcess>
#include <QString>
#include <cstdint>
#include <vector>

#include "recorder/ErrorStream.h"
#include "recorder/FfmpegArguments.h"
#include "recorder/FrameOutput.h"
#include "recorder/ReplacingFile.h"

class VideoOutput : public FrameOutput {
public:
    // The path ends in .mp4, .webm or .mkv. Throws std::runtime_error when
    // the temporary file cannot be made. `verbose`: ffmpeg's text is passed
    // on to `errors` after a run that succeeds and below a failure's line.
    VideoOutput(const QString& path, ErrorStream& errors, bool verbose);
    ~VideoOutput() override;
    VideoOutput(const VideoOutput&) = delete;
    VideoOutput& operator=(const VideoOutput&) = delete;

    // The first frame fixes the size and starts ffmpeg. Throws std::runtime_error.
    void Add(const RecordedFrame& recorded) override;
    // Waits for ffmpeg and renames the video into place; throws when it failed.
    void Finish() override;

    // ffmpeg as found on PATH, or empty.
    static QString FindFfmpeg();

private:
    void Start(int width, int height, VideoInput input);
    // The next frame's bytes to ffmpeg; the first starts it.
    void Write(int width, int height, const std::vector<uint8_t>& pixels);
    void GatherMessages();
    [[noreturn]] void Fail(const std::string& what);

    ReplacingFile file_;
    ErrorStream& errors_;
    bool verbose_;
    QProcess ffmpeg_;
    std::string messages_;  // what ffmpeg said, its last part when long
    bool started_ = false;
    bool colour_ = false;  // frames go as RGB rather than grey
};
