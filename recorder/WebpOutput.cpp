/*
 * Collects every frame in a WebpAnimation and writes the assembled file in one go when Finish is
 * called. The output file is opened in the constructor, but the animation is made only at the
 * first frame, because its size comes from there.
 */
#include "recorder/WebpOutput.h"

#include <span>
#include <stdexcept>

WebpOutput::WebpOutput(const QString& path, std::optional<int> quality)
    : file_(path, ReplacingFile::Sync::ToDisk), quality_(quality) {}

template <typename Canvas>
void WebpOutput::AddCanvas(const Canvas& canvas) {
    if (!animation_) {
        animation_ = std::make_unique<WebpAnimation>(canvas.width, canvas.height, quality_);
    }
    animation_->Add(canvas);
}

void WebpOutput::Add(const RecordedFrame& frame) {
    // A WebP frame is ARGB either way, so grey and colour frames may mix.
    if (frame.IsColour()) {
        AddCanvas(frame.ColourCanvas());
    } else {
        AddCanvas(frame.Canvas());
    }
}

void WebpOutput::Finish() {
    if (!animation_) {
        throw std::runtime_error("no frame was shown, so the WebP '" +
                                 file_.Target().toStdString() + "' was not written");
    }
    const WebpFile webp = animation_->Finish();
    // Only a view: webp owns the memory and must live until the write is done.
    const std::span<const uint8_t> bytes = webp.Bytes();
    const auto size = static_cast<qint64>(bytes.size());
    // A short write counts as a failure too, and Commit is then not reached.
    if (file_.Device().write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
        throw std::runtime_error("cannot write '" + file_.Target().toStdString() +
                                 "': " + file_.WriteFailure());
    }
    file_.Commit();
}
