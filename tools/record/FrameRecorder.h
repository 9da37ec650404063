#pragma once
// Everything the recorder makes of the frames shown: checksum lines on
// standard output, one PNG per frame, one GIF.

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "tools/record/RecorderOptions.h"

class GifRecording;

class FrameRecorder {
public:
    // Creates the frame directory and the GIF's temporary file; throws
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
    void WritePng(const QImage& grey) const;

    bool checksums_;
    QString framesDir_;
    std::unique_ptr<GifRecording> gif_;
    int64_t count_ = 0;
    std::string failure_;
};
