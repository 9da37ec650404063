#pragma once
// A checksum line per frame on standard output, of the frame as shown
// (never enlarged): see FrameChecksum.h.

#include <cstdio>

#include "recorder/FrameOutput.h"

class ChecksumOutput : public FrameOutput {
public:
    explicit ChecksumOutput(std::FILE* out = stdout) : out_(out) {}

    void Add(const RecordedFrame& frame) override;
    void Finish() override;

private:
    std::FILE* out_;
};
