// The animated WebP: its frames back exactly when lossless, its timing at 60
// frames a second, its looping, and the same bytes every time.

#include <gtest/gtest.h>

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
                frame.pixels[static_cast<std::size_t>(y) * frame.width + x] =
                    static_cast<uint8_t>((x * 7 + y * 13 + (x > i * 3 ? 90 : 0)) & 0xff);
            }
        }
        frames.push_back(frame);
    }
    return frames;
}

std::vector<uint8_t> Encode(const std::vector<GreyCanvas>& frames, std::optional<int> quality) {
    WebpAnimation animation(frames.front().width, frames.front().height, quality);
    for (const GreyCanvas& frame : frames) animation.Add(frame);
    const WebpFile file = animation.Finish();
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

bool HoldsChunk(const std::vector<uint8_t>& bytes, std::string_view fourCc) {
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
    EXPECT_FALSE(HoldsChunk(lossless, "VP8 "));
    EXPECT_TRUE(HoldsChunk(lossy, "VP8 "));
    EXPECT_FALSE(HoldsChunk(lossy, "VP8L"));
    const DecodedWebp decoded = DecodeWebp(lossy, false);
    EXPECT_EQ(decoded.frames.size(), frames.size());
}

// Finishing frees the encoder's frames; the animation is over then.
TEST(WebpAnimation, NothingIsAddedOrFinishedAfterTheEnd) {
    const std::vector<GreyCanvas> frames = SomeFrames(2);
    WebpAnimation animation(frames[0].width, frames[0].height, std::nullopt);
    animation.Add(frames[0]);
    const auto file = animation.Finish();
    EXPECT_THROW(animation.Add(frames[1]), std::logic_error);
    EXPECT_THROW(animation.Finish(), std::logic_error);
}

TEST(WebpAnimation, RefusesFramesLargerThanWebpAllows) {
    EXPECT_THROW(WebpAnimation(16384, 2, std::nullopt), std::runtime_error);
    EXPECT_THROW(WebpAnimation(0, 2, std::nullopt), std::runtime_error);
}

}  // namespace
