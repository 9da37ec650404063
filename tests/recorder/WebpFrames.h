#pragma once
// Every frame of an animated WebP as a player shows it, read with libwebp's
// own animation decoder: as red, green, blue and alpha, or in grey levels;
// no Qt.

#include <gtest/gtest.h>
#include <webp/demux.h>

#include <cstdint>
#include <vector>

struct DecodedWebp {
    int width = 0;
    int height = 0;
    int loopCount = -1;
    // width * height pixels, rows top down: grey levels from DecodeWebp,
    // four bytes (red, green, blue, alpha) from DecodeWebpRgba.
    std::vector<std::vector<uint8_t>> frames;
    std::vector<int> endMilliseconds;  // when each frame gives way to the next
};

inline DecodedWebp DecodeWebpRgba(const std::vector<uint8_t>& bytes) {
    DecodedWebp decoded;
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const WebPData data = {bytes.data(), bytes.size()};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (decoder == nullptr) {
        ADD_FAILURE() << "not an animated WebP";
        return decoded;
    }
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    decoded.width = static_cast<int>(info.canvas_width);
    decoded.height = static_cast<int>(info.canvas_height);
    decoded.loopCount = static_cast<int>(info.loop_count);
    const std::size_t size = static_cast<std::size_t>(decoded.width) * decoded.height * 4;
    while (WebPAnimDecoderHasMoreFrames(decoder) != 0) {
        uint8_t* rgba = nullptr;
        int timestamp = 0;
        if (WebPAnimDecoderGetNext(decoder, &rgba, &timestamp) == 0) {
            ADD_FAILURE() << "a frame does not decode";
            break;
        }
        decoded.frames.emplace_back(rgba, rgba + size);
        decoded.endMilliseconds.push_back(timestamp);
    }
    WebPAnimDecoderDelete(decoder);
    return decoded;
}

// Lossy frames pass through YUV, so their pixels are only nearly grey: the
// green channel stands for the level then.
inline DecodedWebp DecodeWebp(const std::vector<uint8_t>& bytes, bool lossless = true) {
    DecodedWebp decoded = DecodeWebpRgba(bytes);
    for (std::size_t frame = 0; frame < decoded.frames.size(); ++frame) {
        const std::vector<uint8_t>& rgba = decoded.frames[frame];
        std::vector<uint8_t> grey(rgba.size() / 4);
        bool allGrey = true;
        for (std::size_t i = 0; i < grey.size(); ++i) {
            const uint8_t* pixel = &rgba[i * 4];
            allGrey = allGrey && pixel[3] == 255 &&
                      (!lossless || (pixel[0] == pixel[1] && pixel[1] == pixel[2]));
            grey[i] = pixel[1];
        }
        EXPECT_TRUE(allGrey) << "frame " << frame << " is not opaque grey";
        decoded.frames[frame] = std::move(grey);
    }
    return decoded;
}
