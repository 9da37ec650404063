#pragma once
// Everything the recorder makes of the frames shown: checksum lines on
// standard output, one PNG per frame, a GIF, a WebP and a video, and the
// progress line on a terminal.

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "recorder/GreyCanvas.h"
#include "recorder/ProgressLine.h"
#include "recorder/RecorderOptions.h"

class GifRecording;
class VideoRecording;
class WebpAnimation;

class FrameRecorder {
public:
    // Creates the frame directory and the temporary files; throws
    // std::runtime_error when it cannot.
    explicit FrameRecorder(const RecorderOptions& options);
    ~FrameRecorder();

    // A frame the display showed. Once an output has failed nothing more is
    // recorded and this returns false.
    bool Add(const QImage& shown);
    // Completes the outputs; throws the first failure.
    void Finish();

private:
    void Record(const QImage& shown);
    // The frame as every file output takes it: on the first frame's canvas,
    // enlarged.
    const GreyCanvas& OutputFrame(const QImage& grey);
    void WritePng(const GreyCanvas& frame) const;

    bool checksums_;
    int scale_;
    QString framesDir_;
    QString webpFile_;
    std::optional<int> webpQuality_;
    std::unique_ptr<GifRecording> gif_;
    std::unique_ptr<WebpAnimation> webp_;
    std::unique_ptr<VideoRecording> video_;
    GreyCanvas placed_;  // the first frame's size
    GreyCanvas scaled_;
    bool sized_ = false;
    std::optional<ProgressLine> progress_;
    int64_t count_ = 0;
    std::string failure_;
};
