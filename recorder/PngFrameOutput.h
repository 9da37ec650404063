#pragma once
// Every frame as a PNG of its own, grey or 8-bit RGB as the frame is:
// DIR/frame-000001.png, ... The frames are written to a hidden folder inside
// DIR and moved into place only when the whole run has succeeded; then the
// frames an earlier, longer run left beyond the last one are removed, so that
// DIR holds this run alone. A run that fails leaves DIR as it was, and
// removes it again if it made it.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "recorder/FrameOutput.h"

class PngFrameOutput : public FrameOutput {
public:
    // Creates the directory when missing; throws std::runtime_error when it cannot.
    explicit PngFrameOutput(const std::filesystem::path& directory);
    ~PngFrameOutput() override;
    PngFrameOutput(const PngFrameOutput&) = delete;
    PngFrameOutput& operator=(const PngFrameOutput&) = delete;

    void Add(const RecordedFrame& frame) override;
    void Finish() override;

private:
    void RemoveFramesBeyond(int64_t last) const;
    void Discard();

    std::filesystem::path directory_;
    std::vector<std::filesystem::path> created_;  // the directories made, outermost first
    std::filesystem::path staging_;
    int64_t count_ = 0;
};

// The frame's file name, "frame-000001.png" for the first.
std::string FrameFileName(int64_t index);
// The number of a file named as a frame ("frame-", digits, ".png"), else -1;
// a number too long to hold counts as beyond every frame.
int64_t FrameNumberOf(const std::string& name);
