#include "recorder/WebpAnimation.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>

#include "recorder/LosslessWebpFrames.h"

namespace {

constexpr int FramesPerSecond = 60;

}  // namespace

// Frees a picture however its filling ends.
struct WebpAnimation::PictureHolder {
    WebPPicture picture{};
    PictureHolder() { WebPPictureInit(&picture); }
    ~PictureHolder() { WebPPictureFree(&picture); }
    PictureHolder(const PictureHolder&) = delete;
    PictureHolder& operator=(const PictureHolder&) = delete;
};

void WebpFile::Free::operator()(const uint8_t* bytes) const {
    // libwebp hands its memory out as const and takes it back to free.
    WebPFree(const_cast<uint8_t*>(bytes));
}

WebpAnimation::WebpAnimation(int width, int height, std::optional<int> quality)
    : width_(width), height_(height), quality_(quality) {
    if (width < 1 || height < 1 || width > WEBP_MAX_DIMENSION || height > WEBP_MAX_DIMENSION) {
        throw std::runtime_error("frames of " + std::to_string(width) + " x " +
                                 std::to_string(height) + " pixels are larger than WebP allows (" +
                                 std::to_string(WEBP_MAX_DIMENSION) + " a side)");
    }
    if (!quality) {
        // As many frames at once as there are cores, up to 8: more would
        // mostly hold more frames in memory.
        frames_ = std::make_unique<LosslessWebpFrames>(
            width, height, std::clamp(std::thread::hardware_concurrency(), 1U, 8U));
        return;
    }
    WebPAnimEncoderOptions options;
    if (WebPAnimEncoderOptionsInit(&options) == 0) {
        throw std::runtime_error("this libwebp does not match its headers");
    }
    options.anim_params.loop_count = 0;        // for ever
    options.anim_params.bgcolor = 0xff000000;  // opaque black, as the display around a frame
    options.allow_mixed = 0;
    encoder_ = WebPAnimEncoderNew(width, height, &options);
    if (encoder_ == nullptr) {
        throw std::runtime_error("libwebp cannot start an animation");
    }
}

WebpAnimation::~WebpAnimation() {
    if (encoder_ != nullptr) {
        WebPAnimEncoderDelete(encoder_);
    }
}

int WebpAnimation::StartMilliseconds(int64_t index) {
    // Multiplying before dividing keeps rounding from adding up: frames 0, 1, 2 and 3 start at 0,
    // 16, 33 and 50 ms.
    const int64_t milliseconds = index * 1000 / FramesPerSecond;
    // libwebp takes timestamps as int. Frame 128,849,018 starts at 2,147,483,633 ms and still
    // fits; the next one would not.
    if (milliseconds > std::numeric_limits<int>::max()) {
        throw std::runtime_error("the WebP would last longer than its timestamps reach");
    }
    return static_cast<int>(milliseconds);
}

namespace {

// The grey frame as opaque ARGB rows `stride` pixels apart.
void GreyToArgb(const GreyCanvas& frame, uint32_t* argb, int stride) {
    for (int y = 0; y < frame.height; ++y) {
        uint32_t* row = argb + static_cast<std::ptrdiff_t>(y) * stride;
        const uint8_t* levels = frame.Row(y);
        for (int x = 0; x < frame.width; ++x) {
            row[x] = 0xff000000U | levels[x] * 0x010101U;
        }
    }
}

// The colour frame as opaque ARGB rows, as libwebp imports RGB.
void RgbToArgb(const RgbCanvas& frame, uint32_t* argb) {
    for (int y = 0; y < frame.height; ++y) {
        const uint8_t* rgb = frame.Row(y);
        for (int x = 0; x < frame.width; ++x, rgb += 3, ++argb) {
            *argb = 0xff000000U | uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
        }
    }
}

}  // namespace

void WebpAnimation::Add(const GreyCanvas& frame) {
    ExpectFrame(frame.width, frame.height);
    if (frames_) {
        GreyToArgb(frame, frames_->NextCanvas().data(), width_);
        AddToFrames();
        return;
    }
    PictureHolder holder;
    WebPPicture& picture = Picture(holder);
    if (WebPPictureAlloc(&picture) == 0) {
        throw std::runtime_error("out of memory for a WebP frame");
    }
    GreyToArgb(frame, picture.argb, picture.argb_stride);
    Encode(picture);
}

void WebpAnimation::Add(const RgbCanvas& frame) {
    ExpectFrame(frame.width, frame.height);
    if (frames_) {
        RgbToArgb(frame, frames_->NextCanvas().data());
        AddToFrames();
        return;
    }
    PictureHolder holder;
    WebPPicture& picture = Picture(holder);
    // Into opaque ARGB, as the grey frames, so that lossless keeps every colour.
    if (WebPPictureImportRGB(&picture, frame.pixels.data(), static_cast<int>(frame.RowBytes())) ==
        0) {
        throw std::runtime_error("out of memory for a WebP frame");
    }
    Encode(picture);
}

void WebpAnimation::ExpectFrame(int width, int height) const {
    if (finished_) {
        throw std::logic_error("a WebP frame after the end");
    }
    if (width != width_ || height != height_) {
        throw std::logic_error("a WebP frame of another size");
    }
}

void WebpAnimation::AddToFrames() {
    frames_->Add(StartMilliseconds(count_ + 1) - StartMilliseconds(count_));
    ++count_;
}

WebPPicture& WebpAnimation::Picture(PictureHolder& holder) const {
    WebPPicture& picture = holder.picture;
    picture.use_argb = 1;
    picture.width = width_;
    picture.height = height_;
    return picture;
}

void WebpAnimation::Encode(WebPPicture& picture) {
    WebPConfig config;
    if (WebPConfigInit(&config) == 0) {
        throw std::runtime_error("libwebp refuses its defaults");
    }
    // Lossless frames go to frames_: this one is lossy.
    config.quality = static_cast<float>(quality_.value_or(0));
    config.thread_level = 0;  // one thread: the same bytes on every run
    if (WebPAnimEncoderAdd(encoder_, &picture, StartMilliseconds(count_), &config) == 0) {
        throw std::runtime_error(std::string("libwebp cannot add a frame: ") +
                                 WebPAnimEncoderGetError(encoder_));
    }
    ++count_;
}

WebpFile WebpAnimation::Finish() {
    if (finished_) {
        throw std::logic_error("a WebP finished twice");
    }
    finished_ = true;
    if (frames_) {
        const std::unique_ptr<LosslessWebpFrames> frames = std::move(frames_);
        return frames->Finish();
    }
    // The last frame lasts until the end time given with no frame.
    if (WebPAnimEncoderAdd(encoder_, nullptr, StartMilliseconds(count_), nullptr) == 0) {
        throw std::runtime_error(std::string("libwebp cannot end the animation: ") +
                                 WebPAnimEncoderGetError(encoder_));
    }
    WebPData data;
    WebPDataInit(&data);
    if (WebPAnimEncoderAssemble(encoder_, &data) == 0) {
        throw std::runtime_error(std::string("libwebp cannot assemble the animation: ") +
                                 WebPAnimEncoderGetError(encoder_));
    }
    WebpFile file(data.bytes, data.size);
    // The encoded frames, as large as the file, are not needed for writing it.
    WebPAnimEncoderDelete(encoder_);
    encoder_ = nullptr;
    return file;
}
