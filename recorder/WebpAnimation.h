#pragma once
// An animated WebP of grey or colour frames at 60 frames a second, looping,
// made in memory: lossless frames by LosslessWebpFrames, lossy ones by
// libwebp's animation encoder; no Qt.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "recorder/GreyCanvas.h"
#include "recorder/RgbCanvas.h"

class LosslessWebpFrames;
struct WebPAnimEncoder;
struct WebPPicture;

// The assembled file in the memory libwebp made it in: a file of thousands
// of frames is many megabytes, so it is written from there, not copied.
class WebpFile {
public:
    WebpFile(const uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    [[nodiscard]] std::span<const uint8_t> Bytes() const { return {bytes_.get(), size_}; }

private:
    struct Free {
        void operator()(const uint8_t* bytes) const;
    };
    std::unique_ptr<const uint8_t, Free> bytes_;
    std::size_t size_;
};

class WebpAnimation {
public:
    // Every frame is width x height; lossless when quality is empty, else
    // lossy at quality 0..100. Throws std::runtime_error when libwebp refuses.
    WebpAnimation(int width, int height, std::optional<int> quality);
    ~WebpAnimation();
    WebpAnimation(const WebpAnimation&) = delete;
    WebpAnimation& operator=(const WebpAnimation&) = delete;

    // The next frame, shown for 1/60 s. Throws std::runtime_error.
    void Add(const GreyCanvas& frame);
    void Add(const RgbCanvas& frame);
    // The whole file. libwebp keeps every encoded frame until then, and the
    // file is assembled beside them; they are freed before it returns.
    // Throws std::runtime_error; nothing may be added after.
    WebpFile Finish();

    // Where frame `index` (from 0) starts: whole milliseconds, so frames last
    // 16 or 17 ms and every 3 frames take 50 ms.
    static int StartMilliseconds(int64_t index);

private:
    struct PictureHolder;
    // Throws std::logic_error after the end or for a frame of another size.
    void ExpectFrame(int width, int height) const;
    // The holder's picture, of the animation's size.
    WebPPicture& Picture(PictureHolder& holder) const;
    // Adds the filled picture as the next frame.
    void Encode(WebPPicture& picture);
    // Adds the frame written into frames_' canvas.
    void AddToFrames();

    WebPAnimEncoder* encoder_ = nullptr;
    std::unique_ptr<LosslessWebpFrames> frames_;  // in place of encoder_
    bool finished_ = false;
    int width_;
    int height_;
    std::optional<int> quality_;
    int64_t count_ = 0;
};
