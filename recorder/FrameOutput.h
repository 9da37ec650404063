#pragma once
// One thing the recorder makes of the frames shown: checksum lines, PNG
// frames, a GIF, a WebP or a video.

#include "recorder/RecordedFrame.h"

class FrameOutput {
public:
    virtual ~FrameOutput() = default;

    // The next frame shown. Throws std::runtime_error when it cannot be recorded.
    virtual void Add(const RecordedFrame& frame) = 0;
    // After the last frame: completes the output, or throws std::runtime_error.
    virtual void Finish() = 0;
};
