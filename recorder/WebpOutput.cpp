#include "recorder/WebpOutput.h"

#include <span>
#include <stdexcept>

WebpOutput::WebpOutput(const QString& path, std::optional<int> quality)
    : file_(path, ReplacingFile::Sync::ToDisk), quality_(quality) {}

void WebpOutput::Add(const RecordedFrame& frame) {
    const GreyCanvas& canvas = frame.Canvas();
    if (!animation_) {
        animation_ = std::make_unique<WebpAnimation>(canvas.width, canvas.height, quality_);
    }
    animation_->Add(canvas);
}

void WebpOutput::Finish() {
    if (!animation_) {
        throw std::runtime_error("no frame was shown, so the WebP '" +
                                 file_.Target().toStdString() + "' was not written");
    }
    const WebpFile webp = animation_->Finish();
    const std::span<const uint8_t> bytes = webp.Bytes();
    const auto size = static_cast<qint64>(bytes.size());
    if (file_.Device().write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
        throw std::runtime_error("cannot write '" + file_.Target().toStdString() +
                                 "': " + file_.WriteFailure());
    }
    file_.Commit();
}
