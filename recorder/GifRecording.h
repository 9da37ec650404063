#pragma once
// An animated GIF of the frames shown, written with giflib as they come,
// under a temporary name until Finish renames it into place.

#include <QSaveFile>
#include <QString>

#include "recorder/GifFrameDelta.h"

struct GifFileType;

class GifRecording {
public:
    explicit GifRecording(const QString& path);
    ~GifRecording();
    GifRecording(const GifRecording&) = delete;
    GifRecording& operator=(const GifRecording&) = delete;

    // The next frame; the first one fixes the GIF's size, and every later
    // one has that size. Throws std::runtime_error when the file cannot be
    // written.
    void AddFrame(const GreyCanvas& frame);
    // Ends the GIF and renames it into place; throws when it cannot.
    void Finish();

private:
    void Begin(int width, int height);
    void Put(const GifFrameUpdate& update);
    [[noreturn]] void Fail(const char* what, int gifError) const;

    QSaveFile file_;
    GifFileType* gif_ = nullptr;
    GreyCanvas shown_;  // what the GIF shows after the frames so far
};
