#pragma once
// One animated WebP of every frame, encoded in memory and written when the
// run ends.

#include <QString>
#include <memory>
#include <optional>

#include "recorder/FrameOutput.h"
#include "recorder/ReplacingFile.h"
#include "recorder/WebpAnimation.h"

class WebpOutput : public FrameOutput {
public:
    // Lossless when quality is empty. Makes the temporary file now, so that
    // a path that cannot be written fails before the run.
    WebpOutput(const QString& path, std::optional<int> quality);

    void Add(const RecordedFrame& frame) override;
    void Finish() override;

private:
    template <typename Canvas>
    void AddCanvas(const Canvas& canvas);

    ReplacingFile file_;
    std::optional<int> quality_;
    std::unique_ptr<WebpAnimation> animation_;  // from the first frame
};
