// The animated WebP: its frames back exactly when lossless, its timing at 60
// frames a second, its looping, and the same bytes every time.

#include <gtest/gtest.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "recorder/WebpAnimation.h"
#include "recorder/WebpFrames.h"

namespace {

// Frames that differ from one another in a few places, as effects do.
std::vector<GreyCanvas> SomeFrames(int count) {
    std::vector<GreyCanvas> frames;
    for (int i = 0; i < count; ++i) {
        GreyCanvas frame(37, 21);
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                // Columns beyond i * 3 are raised by 90, so each step changes three columns: frame
                // 0 raises 1 to 36, frame 1 raises 4 to 36, and columns 1 to 3 differ. At the 12
                // frames used below the last still raises 34 to 36, so no two neighbours are
                // equal.
                frame.pixels[static_cast<std::size_t>(y) * frame.width + x] =
                    static_cast<uint8_t>((x * 7 + y * 13 + (x > i * 3 ? 90 : 0)) & 0xff);
            }
        }
        frames.push_back(frame);
    }
    return frames;
}

std::vector<uint8_t> Encode(const std::vector<GreyCanvas>& frames, std::optional<int> quality) {
    // The canvas takes the first frame's size, so the list must not be empty. No quality means
    // lossless, a number means lossy.
    WebpAnimation animation(frames.front().width, frames.front().height, quality);
    for (const GreyCanvas& frame : frames) animation.Add(frame);
    const WebpFile file = animation.Finish();
    // The bytes are copied out because file ends with this function.
    return {file.Bytes().begin(), file.Bytes().end()};
}

TEST(WebpAnimation, LosslessGivesBackEveryFrameAtSixtyFramesASecond) {
    const std::vector<GreyCanvas> frames = SomeFrames(7);
    const DecodedWebp decoded = DecodeWebp(Encode(frames, std::nullopt));
    EXPECT_EQ(decoded.width, 37);
    EXPECT_EQ(decoded.height, 21);
    EXPECT_EQ(decoded.loopCount, 0);  // for ever
    ASSERT_EQ(decoded.frames.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(decoded.frames[i], frames[i].pixels) << "frame " << i;
    }
    // Frame i ends at (i + 1) * 1000 / 60 ms, whole milliseconds.
    EXPECT_EQ(decoded.endMilliseconds, (std::vector<int>{16, 33, 50, 66, 83, 100, 116}));
}

// libwebp's own animation encoder on the same frames, as the recorder once
// made every lossless WebP.
std::vector<uint8_t> AnimationEncoderBytes(const std::vector<GreyCanvas>& frames) {
    WebPAnimEncoderOptions options;
    EXPECT_TRUE(WebPAnimEncoderOptionsInit(&options));
    // Loop count and background are stored in the file, so they have to agree with the recorder's
    // for the bytes to be equal. 0 loops for ever; the background is opaque black.
    options.anim_params.loop_count = 0;
    options.anim_params.bgcolor = 0xff000000;
    const int width = frames.front().width;
    const int height = frames.front().height;
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(width, height, &options);
    WebPConfig config;
    EXPECT_TRUE(WebPConfigInit(&config));
    config.lossless = 1;
    int64_t index = 0;
    for (const GreyCanvas& frame : frames) {
        WebPPicture picture;
        WebPPictureInit(&picture);
        // WebPPictureAlloc looks at use_argb and the size to decide which planes to allocate, so
        // all three are set before it.
        picture.use_argb = 1;
        picture.width = width;
        picture.height = height;
        EXPECT_TRUE(WebPPictureAlloc(&picture));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Multiplying by 0x010101 repeats the grey level in red, green and blue: 0x5a
                // becomes 0xff5a5a5a with the opaque alpha. argb_stride counts pixels, not bytes,
                // and may exceed the width.
                picture.argb[y * picture.argb_stride + x] =
                    0xff000000U | frame.At(x, y) * 0x010101U;
            }
        }
        // The encoder is told when a frame starts, not how long it lasts. index++ passes this
        // frame's number and leaves the count of frames in index after the loop.
        EXPECT_TRUE(WebPAnimEncoderAdd(encoder, &picture, WebpAnimation::StartMilliseconds(index++),
                                       &config));
        WebPPictureFree(&picture);
    }
    // A null picture marks the end. Its time is where a further frame would start, which gives the
    // last frame its duration.
    EXPECT_TRUE(
        WebPAnimEncoderAdd(encoder, nullptr, WebpAnimation::StartMilliseconds(index), nullptr));
    WebPData data;
    WebPDataInit(&data);
    EXPECT_TRUE(WebPAnimEncoderAssemble(encoder, &data));
    // Copied before WebPDataClear frees the assembled data.
    std::vector<uint8_t> bytes(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder);
    return bytes;
}

// Frames encoded side by side, put together by the recorder: byte for byte
// what the animation encoder makes, for the changes effects make.
TEST(WebpAnimation, LosslessFramesAreTheAnimationEncodersBytes) {
    // Takes the list by value, so the caller's stays as it was, and appends a copy of the last
    // frame with one pixel altered; XOR with a nonzero value is sure to change it. Applied twice,
    // it gives three frames, each one pixel away from the one before.
    const auto changedAt = [](std::vector<GreyCanvas> frames, int x, int y) {
        GreyCanvas changed = frames.back();
        changed.pixels[static_cast<std::size_t>(y) * changed.width + x] ^= 0x55;
        frames.push_back(changed);
        return frames;
    };
    const std::vector<GreyCanvas> some = SomeFrames(12);
    const std::vector<GreyCanvas> one = SomeFrames(1);
    // WebP stores a frame's offsets halved, so they must be even: a change at (5, 7) needs a
    // rectangle starting at (4, 6) or before. (36, 20) is the last pixel of the 37 x 21 canvas.
    const struct {
        const char* what;
        std::vector<GreyCanvas> frames;
    } cases[] = {
        {"frames that differ in a few places", some},
        {"one frame", one},
        {"a frame shown again", {some[0], some[1], some[1], some[1], some[2]}},
        {"one pixel at odd coordinates", changedAt(one, 5, 7)},
        {"one pixel in the last row and column", changedAt(one, 36, 20)},
        {"two pixels far apart", changedAt(changedAt(one, 1, 1), 35, 19)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encode(c.frames, std::nullopt), AnimationEncoderBytes(c.frames)) << c.what;
        // A frame like the one before lengthens that one.
        std::vector<std::vector<uint8_t>> shown;
        for (const GreyCanvas& frame : c.frames) {
            // Only neighbours are merged: the five frames of "a frame shown again" become three.
            if (shown.empty() || shown.back() != frame.pixels) shown.push_back(frame.pixels);
        }
        const DecodedWebp decoded = DecodeWebp(Encode(c.frames, std::nullopt));
        EXPECT_EQ(decoded.frames, shown) << c.what;
        // (One frame alone is assembled as a still picture, without a time.)
        if (c.frames.size() == 1) continue;
        // The end counts the frames added, not those decoded: the five frames that decode as three
        // still end where a sixth would start.
        EXPECT_EQ(decoded.endMilliseconds.back(),
                  WebpAnimation::StartMilliseconds(static_cast<int64_t>(c.frames.size())))
            << c.what;
    }
}

bool HoldsChunk(const std::vector<uint8_t>& bytes, std::string_view fourCc) {
    // A plain search through all the bytes, not a walk from chunk to chunk.
    return std::search(bytes.begin(), bytes.end(), fourCc.begin(), fourCc.end()) != bytes.end();
}

TEST(WebpAnimation, SameFramesGiveTheSameBytesAndAQualityMakesItLossy) {
    const std::vector<GreyCanvas> frames = SomeFrames(12);
    const std::vector<uint8_t> lossless = Encode(frames, std::nullopt);
    EXPECT_EQ(Encode(frames, std::nullopt), lossless);
    const std::vector<uint8_t> lossy = Encode(frames, 10);
    EXPECT_EQ(Encode(frames, 10), lossy);
    // Lossless frames are VP8L bitstreams, lossy ones VP8.
    EXPECT_TRUE(HoldsChunk(lossless, "VP8L"));
    // The space is part of the chunk's name; without it the search would also find "VP8L".
    EXPECT_FALSE(HoldsChunk(lossless, "VP8 "));
    EXPECT_TRUE(HoldsChunk(lossy, "VP8 "));
    EXPECT_FALSE(HoldsChunk(lossy, "VP8L"));
    const DecodedWebp decoded = DecodeWebp(lossy, false);
    // Lossy levels are not exact, so only the number of frames is compared. It stays 12 because no
    // frame repeats the one before.
    EXPECT_EQ(decoded.frames.size(), frames.size());
}

// Finishing frees the encoder's frames; the animation is over then.
TEST(WebpAnimation, NothingIsAddedOrFinishedAfterTheEnd) {
    const std::vector<GreyCanvas> frames = SomeFrames(2);
    WebpAnimation animation(frames[0].width, frames[0].height, std::nullopt);
    animation.Add(frames[0]);
    const auto file = animation.Finish();
    // Misuse after the end is a logic_error, a type apart from the runtime_error for a refused
    // size.
    EXPECT_THROW(animation.Add(frames[1]), std::logic_error);
    EXPECT_THROW(animation.Finish(), std::logic_error);
}

TEST(WebpAnimation, RefusesFramesLargerThanWebpAllows) {
    // The constructor itself must throw, before a frame is added. WebP's longest side is 16383
    // pixels, so 16384 is the first size too large; 0 is too small.
    EXPECT_THROW(WebpAnimation(16384, 2, std::nullopt), std::runtime_error);
    EXPECT_THROW(WebpAnimation(0, 2, std::nullopt), std::runtime_error);
}

}  // namespace
