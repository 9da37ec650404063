#pragma once
// Every frame as a grey PNG of its own: DIR/frame-000001.png, ...

#include <QString>

#include "recorder/FrameOutput.h"

class PngFrameOutput : public FrameOutput {
public:
    // Creates the directory when missing; throws std::runtime_error when it cannot.
    explicit PngFrameOutput(QString directory);

    void Add(const RecordedFrame& frame) override;
    void Finish() override {}

private:
    QString directory_;
};
