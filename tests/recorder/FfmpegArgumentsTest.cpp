// What ffmpeg is told: the frames' size and rate, a codec per container, and
// the output only ever as a file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "recorder/FfmpegArguments.h"

namespace {

using testing::ElementsAre;

TEST(VideoContainerOf, KnowsTheThreeExtensionsInAnyCase) {
    struct Case {
        const char* path;
        const char* container;
    };
    for (const Case c : {Case{"a.mp4", "mp4"}, Case{"dir/A.WebM", "webm"}, Case{"x.y.mkv", "mkv"},
                         Case{"a.avi", ""}, Case{"mp4", ""}, Case{".mkv", ""}, Case{"a.mkv/b", ""},
                         Case{"a.mp4.part", ""}}) {
        EXPECT_EQ(VideoContainerOf(c.path), c.container) << c.path;
    }
}

// The value that follows an option in the vector.
std::string After(const std::vector<std::string>& arguments, const std::string& option) {
    const auto found = std::ranges::find(arguments, option);
    return found == arguments.end() || found + 1 == arguments.end() ? "" : *(found + 1);
}

TEST(FfmpegArguments, RawGreyAtSixtyFramesASecondInEachContainer) {
    struct Case {
        const char* container;
        const char* codec;
        const char* format;
        const char* outputPixels;
    };
    for (const Case c :
         {Case{"mp4", "libx264", "mp4", "yuv420p"}, Case{"webm", "libvpx-vp9", "webm", "yuv420p"},
          Case{"mkv", "ffv1", "matroska", "gray"}}) {
        SCOPED_TRACE(c.container);
        const std::vector<std::string> arguments =
            FfmpegArguments(c.container, 552, 370, "/tmp/-i out.mp4");
        // The input: raw grey frames of this size from standard input.
        EXPECT_THAT(std::vector<std::string>(arguments.begin() + 3, arguments.begin() + 13),
                    ElementsAre("-f", "rawvideo", "-pix_fmt", "gray", "-video_size", "552x370",
                                "-framerate", "60", "-i", "pipe:0"));
        EXPECT_EQ(After(arguments, "-c:v"), c.codec);
        EXPECT_EQ(
            After(std::vector<std::string>(arguments.begin() + 13, arguments.end()), "-pix_fmt"),
            c.outputPixels);
        EXPECT_EQ(std::vector<std::string>(arguments.end() - 4, arguments.end() - 2),
                  (std::vector<std::string>{"-f", c.format}));
        // The name, however it looks, only ever as a file.
        EXPECT_THAT(std::vector<std::string>(arguments.end() - 2, arguments.end()),
                    ElementsAre("-y", "file:/tmp/-i out.mp4"));
    }
}

}  // namespace
