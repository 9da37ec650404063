#pragma once
// An animated GIF of the frames shown, written with giflib as they come,
// under a temporary name until Finish renames it into place.

#include <QString>

#include "recorder/FrameOutput.h"
#include "recorder/GifFrameDelta.h"
#include "recorder/ReplacingFile.h"

struct GifFileType;

class GifOutput : public FrameOutput {
public:
    explicit GifOutput(const QString& path);
    ~GifOutput();
    GifOutput(const GifOutput&) = delete;
    GifOutput& operator=(const GifOutput&) = delete;

    // The first frame fixes the GIF's size, and every later one has that
    // size. Throws std::runtime_error when the file cannot be written.
    void Add(const RecordedFrame& recorded) override;
    // Ends the GIF and renames it into place; throws when it cannot.
    void Finish() override;

private:
    void Begin(int width, int height);
    void Put(const GifFrameUpdate& update);
    [[noreturn]] void Fail(const char* what, int gifError) const;

    ReplacingFile file_;
    GifFileType* gif_ = nullptr;
    GreyCanvas shown_;  // what the GIF shows after the frames so far
};
