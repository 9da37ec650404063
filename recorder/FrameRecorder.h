#pragma once
// Everything the recorder makes of the frames shown: each output the options
// ask for, in the order of the help text but the PNG frames last, and the
// progress line on a terminal.

#include <QImage>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "recorder/ErrorStream.h"
#include "recorder/FrameOutput.h"
#include "recorder/GifPalette.h"
#include "recorder/ProgressLine.h"
#include "recorder/RecordedFrame.h"
#include "recorder/RecorderOptions.h"

class GifOutput;

class FrameRecorder {
public:
    // Creates the frame directory and the temporary files; throws
    // std::runtime_error when it cannot. The progress line and ffmpeg's
    // messages go to `errors`.
    FrameRecorder(const RecorderOptions& options, ErrorStream& errors);
    ~FrameRecorder();

    // For a run in colour, before its first frame: the GIF's one palette.
    void UseGifPalette(const GifPalette& palette);
    // The frames the run will show, as a first play counted them.
    void KnowTotal(int64_t frames) {
        if (progress_) {
            progress_->KnowTotal(frames);
        }
    }

    // A frame the display showed. Once an output has failed nothing more is
    // recorded and this returns false.
    bool Add(const QImage& shown);
    // Completes the outputs; throws the first failure.
    void Finish();

private:
    std::vector<std::unique_ptr<FrameOutput>> outputs_;
    GifOutput* gif_ = nullptr;  // one of outputs_, or none
    OutputCanvas canvas_;
    std::optional<ProgressLine> progress_;
    int64_t count_ = 0;
    std::string failure_;
};
