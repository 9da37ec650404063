/*
 * Encodes equally sized frames into one looping WebP held in memory. Each Add fills a temporary
 * picture with opaque ARGB pixels, by way of Picture, which checks the state and size, and hands
 * it to Encode, which stamps it with the start time of frame count_. Finish gives the end time,
 * assembles the file and deletes the encoder. From then on encoder_ is null, which makes further
 * calls to Add or Finish throw.
 */
#include "recorder/WebpAnimation.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <limits>
#include <stdexcept>
#include <string>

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
    WebPAnimEncoderOptions options;
    // Returns 0 when the library's interface version differs from that of the headers compiled
    // against.
    if (WebPAnimEncoderOptionsInit(&options) == 0) {
        throw std::runtime_error("this libwebp does not match its headers");
    }
    options.anim_params.loop_count = 0;        // for ever
    options.anim_params.bgcolor = 0xff000000;  // opaque black, as the display around a frame
    // Keeps libwebp from choosing between lossy and lossless frame by frame; what Encode sets in
    // the config holds.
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

void WebpAnimation::Add(const GreyCanvas& frame) {
    PictureHolder holder;
    WebPPicture& picture = Picture(holder, frame.width, frame.height);
    // Needs use_argb and the size, which Picture has set: they decide which buffer is allocated
    // and how large it is.
    if (WebPPictureAlloc(&picture) == 0) {
        throw std::runtime_error("out of memory for a WebP frame");
    }
    for (int y = 0; y < height_; ++y) {
        // argb_stride counts pixels, not bytes, and may exceed the width.
        uint32_t* row = picture.argb + static_cast<std::ptrdiff_t>(y) * picture.argb_stride;
        const uint8_t* levels = frame.Row(y);
        for (int x = 0; x < width_; ++x) {
            // The multiplication copies the level into red, green and blue: 0x80 becomes 0x808080,
            // and with full alpha 0xff808080.
            row[x] = 0xff000000U | levels[x] * 0x010101U;
        }
    }
    Encode(picture);
}

void WebpAnimation::Add(const RgbCanvas& frame) {
    PictureHolder holder;
    WebPPicture& picture = Picture(holder, frame.width, frame.height);
    // Into opaque ARGB, as the grey frames, so that lossless keeps every colour.
    if (WebPPictureImportRGB(&picture, frame.pixels.data(), static_cast<int>(frame.RowBytes())) ==
        0) {
        throw std::runtime_error("out of memory for a WebP frame");
    }
    Encode(picture);
}

WebPPicture& WebpAnimation::Picture(PictureHolder& holder, int width, int height) const {
    if (encoder_ == nullptr) {
        // Misuse by the caller is a logic_error, whereas libwebp's own failures are
        // runtime_errors.
        throw std::logic_error("a WebP frame after the end");
    }
    if (width != width_ || height != height_) {
        throw std::logic_error("a WebP frame of another size");
    }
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
    if (quality_) {
        config.quality = static_cast<float>(*quality_);
    } else {
        config.lossless = 1;
    }
    config.thread_level = 0;  // one thread: the same bytes on every run
    // Only a start time is passed; a frame's duration follows from the timestamp of the next call.
    // count_ grows after success alone, so it is also the number of frames added.
    if (WebPAnimEncoderAdd(encoder_, &picture, StartMilliseconds(count_), &config) == 0) {
        throw std::runtime_error(std::string("libwebp cannot add a frame: ") +
                                 WebPAnimEncoderGetError(encoder_));
    }
    ++count_;
}

WebpFile WebpAnimation::Finish() {
    if (encoder_ == nullptr) {
        throw std::logic_error("a WebP finished twice");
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
    // Takes ownership of the assembled bytes, which is why data is not cleared here. They are
    // separate from the encoder's memory and outlive its deletion.
    WebpFile file(data.bytes, data.size);
    // The encoded frames, as large as the file, are not needed for writing it.
    WebPAnimEncoderDelete(encoder_);
    // Marks the animation as ended, and keeps the destructor from deleting the encoder a second
    // time.
    encoder_ = nullptr;
    return file;
}
