#pragma once
// An animated GIF of the frames shown, written with giflib as they come,
// under a temporary name until Finish renames it into place. Grey frames
// take the 256 grey levels; colour frames one palette chosen for the whole
// run before the first frame.

#include <QString>
#include <optional>

#include "recorder/FrameOutput.h"
#include "recorder/GifFrameDelta.h"
#include "recorder/GifIndexCanvas.h"
#include "recorder/ReplacingFile.h"

struct GifFileType;

class GifOutput : public FrameOutput {
public:
    // scale enlarges colour frames as the shared canvas enlarges grey ones.
    GifOutput(const QString& path, int scale);
    ~GifOutput() override;
    GifOutput(const GifOutput&) = delete;
    GifOutput& operator=(const GifOutput&) = delete;

    // Before the first frame, for a run in colour.
    void UsePalette(const GifPalette& palette);

    // The first frame fixes the GIF's size, and every later one has that
    // size. Throws std::runtime_error when the file cannot be written, or
    // for a colour frame without a palette.
    void Add(const RecordedFrame& recorded) override;
    // Ends the GIF and renames it into place; throws when it cannot.
    void Finish() override;

private:
    const GreyCanvas& Canvas(const RecordedFrame& recorded);
    void Begin(int width, int height);
    void Put(const GifFrameUpdate& update);
    [[noreturn]] void Fail(const char* what, int gifError) const;

    ReplacingFile file_;
    int scale_;
    std::optional<GifPalette> palette_;
    std::optional<GifIndexCanvas> indices_;
    GifFileType* gif_ = nullptr;
    GreyCanvas shown_;  // what the GIF shows after the frames so far, as levels or indices
};
