#include "recorder/LosslessWebpFrames.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "recorder/WebpAnimation.h"

namespace {

// A pixel the frame leaves as the frame before showed it.
constexpr uint32_t Unchanged = 0;

// The pixels of one frame's rectangle as a lossless single-image WebP.
std::vector<uint8_t> EncodeLossless(std::vector<uint32_t> argb, int width, int height) {
    WebPConfig config;
    if (WebPConfigInit(&config) == 0) {
        throw std::runtime_error("libwebp refuses its defaults");
    }
    // libwebp's defaults otherwise, as its animation encoder takes them.
    config.lossless = 1;
    WebPPicture picture;
    if (WebPPictureInit(&picture) == 0) {
        throw std::runtime_error("this libwebp does not match its headers");
    }
    // The picture looks at the pixels here; libwebp allocates nothing for them.
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    picture.argb = argb.data();
    picture.argb_stride = width;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const int encoded = WebPEncode(&config, &picture);
    const WebPEncodingError error = picture.error_code;
    WebPPictureFree(&picture);
    std::vector<uint8_t> bytes(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    if (encoded == 0) {
        throw std::runtime_error("libwebp cannot encode a frame (error " +
                                 std::to_string(static_cast<int>(error)) + ")");
    }
    return bytes;
}

}  // namespace

LosslessWebpFrames::LosslessWebpFrames(int width, int height, unsigned threads)
    : width_(width),
      height_(height),
      threads_(std::max(1U, threads)),
      current_(static_cast<std::size_t>(width) * height) {}

// Each future of std::async waits for its frame's thread as it goes.
LosslessWebpFrames::~LosslessWebpFrames() = default;

LosslessWebpFrames::Rectangle LosslessWebpFrames::Changed() const {
    if (previous_.empty()) {
        return {0, 0, width_, height_};
    }
    const auto row = [this](const std::vector<uint32_t>& image, int y) {
        return image.begin() + static_cast<std::ptrdiff_t>(y) * width_;
    };
    int top = 0;
    while (top < height_ &&
           std::equal(row(current_, top), row(current_, top) + width_, row(previous_, top))) {
        ++top;
    }
    if (top == height_) {
        return {};
    }
    int bottom = height_;
    while (std::equal(row(current_, bottom - 1), row(current_, bottom - 1) + width_,
                      row(previous_, bottom - 1))) {
        --bottom;
    }
    int left = width_;
    int right = 0;
    for (int y = top; y < bottom; ++y) {
        const auto now = row(current_, y);
        const auto before = row(previous_, y);
        const auto first = std::mismatch(now, now + width_, before).first;
        if (first == now + width_) {
            continue;
        }
        left = std::min(left, static_cast<int>(first - now));
        int last = width_;
        while (now[last - 1] == before[last - 1]) {
            --last;
        }
        right = std::max(right, last);
    }
    // WebP stores a frame's corner in units of two pixels.
    left -= left % 2;
    top -= top % 2;
    return {left, top, right - left, bottom - top};
}

void LosslessWebpFrames::Add(int milliseconds) {
    const Rectangle place = Changed();
    if (place.width == 0) {
        frames_.back().milliseconds += milliseconds;
        return;
    }
    // At most threads_ frames in flight, so that their pixels do not pile up.
    if (frames_.size() - waited_ >= threads_) {
        frames_[waited_].bitstream.wait();
        ++waited_;
    }
    // Pixels as they were are left transparent, so that the frame blends
    // over the one before; runs of them cost next to nothing. Every pixel
    // shown is opaque, so a transparent one means only that.
    const bool blend = !previous_.empty();
    std::vector<uint32_t> pixels(static_cast<std::size_t>(place.width) * place.height);
    auto to = pixels.begin();
    for (int y = place.y; y < place.y + place.height; ++y) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * width_ + place.x;
        const auto now = current_.begin() + at;
        if (blend) {
            to = std::transform(now, now + place.width, previous_.begin() + at, to,
                                [](uint32_t shown, uint32_t before) {
                                    return shown == before ? Unchanged : shown;
                                });
        } else {
            to = std::copy_n(now, place.width, to);
        }
    }
    frames_.push_back({place, milliseconds, blend,
                       std::async(std::launch::async, EncodeLossless, std::move(pixels),
                                  place.width, place.height)});
    std::swap(previous_, current_);
    current_.resize(previous_.size());
}

WebpFile LosslessWebpFrames::Finish() {
    std::vector<std::vector<uint8_t>> bitstreams;
    bitstreams.reserve(frames_.size());
    for (Frame& frame : frames_) {
        bitstreams.push_back(frame.bitstream.get());
    }
    const auto muxDelete = [](WebPMux* mux) { WebPMuxDelete(mux); };
    const std::unique_ptr<WebPMux, decltype(muxDelete)> mux(WebPMuxNew(), muxDelete);
    if (!mux) {
        throw std::runtime_error("out of memory for the WebP");
    }
    const WebPMuxAnimParams animation{0xff000000, 0};  // opaque black, for ever
    bool done = WebPMuxSetAnimationParams(mux.get(), &animation) == WEBP_MUX_OK &&
                WebPMuxSetCanvasSize(mux.get(), width_, height_) == WEBP_MUX_OK;
    for (std::size_t i = 0; i < frames_.size() && done; ++i) {
        WebPMuxFrameInfo info{};
        info.bitstream = {bitstreams[i].data(), bitstreams[i].size()};
        info.x_offset = frames_[i].place.x;
        info.y_offset = frames_[i].place.y;
        info.duration = frames_[i].milliseconds;
        info.id = WEBP_CHUNK_ANMF;
        // Each frame is drawn over its rectangle and stays.
        info.dispose_method = WEBP_MUX_DISPOSE_NONE;
        info.blend_method = frames_[i].blend ? WEBP_MUX_BLEND : WEBP_MUX_NO_BLEND;
        done = WebPMuxPushFrame(mux.get(), &info, 0) == WEBP_MUX_OK;
    }
    WebPData data;
    WebPDataInit(&data);
    if (!done || WebPMuxAssemble(mux.get(), &data) != WEBP_MUX_OK) {
        throw std::runtime_error("libwebp cannot assemble the animation");
    }
    return {data.bytes, data.size};
}
