#pragma once
// An animated WebP of grey frames at 60 frames a second, looping, made with
// libwebp's animation encoder in memory; no Qt.

#include <cstdint>
#include <optional>
#include <vector>

#include "recorder/GreyCanvas.h"

struct WebPAnimEncoder;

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
    // The whole file. Throws std::runtime_error; nothing may be added after.
    std::vector<uint8_t> Finish();

    // Where frame `index` (from 0) starts: whole milliseconds, so frames last
    // 16 or 17 ms and every 3 frames take 50 ms.
    static int StartMilliseconds(int64_t index);

private:
    WebPAnimEncoder* encoder_ = nullptr;
    int width_;
    int height_;
    std::optional<int> quality_;
    int64_t count_ = 0;
};
