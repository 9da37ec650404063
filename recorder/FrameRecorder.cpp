/*
 * Hands each frame to a list of outputs built from the options, and stops for good at the first
 * failure. Add turns an exception into a stored message and returns false; Finish throws that
 * message again, so a caller that ignored the result still learns of it.
 */
#include "recorder/FrameRecorder.h"

#include <unistd.h>

#include <QString>
#include <cstdio>
#include <stdexcept>

#include "recorder/ChecksumOutput.h"
#include "recorder/GifOutput.h"
#include "recorder/PngFrameOutput.h"
#include "recorder/VideoOutput.h"
#include "recorder/WebpOutput.h"

FrameRecorder::FrameRecorder(const RecorderOptions& options, ErrorStream& errors)
    : canvas_(options.scale) {
    const auto path = [](const std::string& name) { return QString::fromStdString(name); };
    if (options.checksums) {
        outputs_.push_back(std::make_unique<ChecksumOutput>());
    }
    if (!options.gifFile.empty()) {
        auto gif = std::make_unique<GifOutput>(path(options.gifFile), options.scale);
        // Borrowed from outputs_, which owns the object; moving the unique_ptr into the list
        // leaves the object where it is.
        gif_ = gif.get();
        outputs_.push_back(std::move(gif));
    }
    if (!options.webpFile.empty()) {
        outputs_.push_back(
            std::make_unique<WebpOutput>(path(options.webpFile), options.webpQuality));
    }
    if (!options.videoFile.empty()) {
        outputs_.push_back(
            std::make_unique<VideoOutput>(path(options.videoFile), errors, options.verbose));
    }
    // Last, so that its frames are moved into place only once every other
    // output is complete.
    if (!options.framesDir.empty()) {
        outputs_.push_back(std::make_unique<PngFrameOutput>(options.framesDir));
    }
    if (options.WritesFiles() && isatty(STDERR_FILENO) != 0) {
        progress_.emplace(ProgressLine::Clock::now(),
                          [&errors](const std::string& text) { errors.Progress(text); });
    }
}

FrameRecorder::~FrameRecorder() = default;

void FrameRecorder::UseGifPalette(const GifPalette& palette) {
    if (gif_ != nullptr) {
        gif_->UsePalette(palette);
    }
}

bool FrameRecorder::Add(const QImage& shown) {
    if (!failure_.empty()) {
        return false;
    }
    try {
        // Counted up before use, so the first frame has index 1. The outputs share this one
        // object.
        const RecordedFrame frame(++count_, shown, canvas_);
        for (const std::unique_ptr<FrameOutput>& output : outputs_) {
            output->Add(frame);
        }
        if (progress_) {
            progress_->Frame(ProgressLine::Clock::now());
        }
    } catch (const std::exception& error) {
        // Outputs earlier in the list have already taken this frame; those after the failing one
        // have not.
        failure_ = error.what();
        return false;
    }
    return true;
}

void FrameRecorder::Finish() {
    // Comes before the throw below, so that checksum lines already written get out even after a
    // failure.
    std::fflush(stdout);
    if (progress_) {
        progress_->End(ProgressLine::Clock::now());
    }
    if (!failure_.empty()) {
        throw std::runtime_error(failure_);
    }
    // A throw here leaves the later outputs unfinished, so the PNG frames stay out of place.
    for (const std::unique_ptr<FrameOutput>& output : outputs_) {
        output->Finish();
    }
}
