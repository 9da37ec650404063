// The recorder's command line: what each option sets, and what it refuses.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "recorder/RecorderOptions.h"

namespace {

// The braced lists in the tests become a temporary vector of views, which lives until the parse
// returns; the views point at string literals, so they stay valid for as long as the program runs.
RecorderOptions Parse(std::vector<std::string_view> arguments) {
    return ParseRecorderOptions(arguments);
}

TEST(RecorderOptions, ReadsEveryOutputAndPictureOption) {
    // Quality 0 and scale 8 are the ends of their accepted ranges, so a bound checked one off
    // shows here. The upper-case extension of b.MKV must pass and the name keep its case.
    const RecorderOptions options =
        Parse({"--webp", "a.webp", "--quality", "0", "--video", "b.MKV", "--scale", "8",
               "--picture", "p.jpg", "--fit", "contain", "--frames", "f", "s.txt"});
    EXPECT_EQ(options.webpFile, "a.webp");
    EXPECT_EQ(options.webpQuality, 0);
    EXPECT_EQ(options.videoFile, "b.MKV");
    EXPECT_EQ(options.scale, 8);
    EXPECT_EQ(options.pictureFile, "p.jpg");
    EXPECT_EQ(options.fit, PictureFit::Contain);
    EXPECT_EQ(options.script, "s.txt");
    EXPECT_TRUE(options.WritesFiles());

    const RecorderOptions plain = Parse({"--checksums", "s.txt"});
    EXPECT_EQ(plain.scale, 1);
    EXPECT_EQ(plain.fit, PictureFit::Cover);
    EXPECT_FALSE(plain.webpQuality.has_value());  // lossless
    // Asking for checksums does not count as writing files.
    EXPECT_FALSE(plain.WritesFiles());
    // Parses without a script name, which the version request does not need.
    EXPECT_TRUE(Parse({"--version"}).version);
}

TEST(RecorderOptions, RefusesEachBadValueNamingTheOption) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::string message;
    };
    // Scales 0 and 9 lie just outside the range, and the twenty-digit quality is too large for 64
    // bits. Quality 50 is in range but refused for want of --webp. A bare "mp4" has no dot, and in
    // "dir.mp4/out" the dot belongs to the directory.
    const std::vector<Case> cases = {
        {{"--scale", "0", "s"}, "--scale needs an integer from 1 to 8, not '0'"},
        {{"--scale", "9", "s"}, "--scale needs an integer from 1 to 8, not '9'"},
        {{"--scale", "2x", "s"}, "--scale needs an integer from 1 to 8, not '2x'"},
        {{"--scale", "-1", "s"}, "--scale needs an integer from 1 to 8, not '-1'"},
        {{"--webp", "w", "--quality", "101", "s"},
         "--quality needs an integer from 0 to 100, not '101'"},
        {{"--webp", "w", "--quality", "99999999999999999999", "s"},
         "--quality needs an integer from 0 to 100, not '99999999999999999999'"},
        {{"--quality", "50", "s"}, "--quality is for --webp, which is not given"},
        {{"--video", "out.avi", "s"}, "--video 'out.avi': unknown extension"},
        {{"--video", "mp4", "s"}, "--video 'mp4': unknown extension"},
        {{"--video", "dir.mp4/out", "s"}, "--video 'dir.mp4/out': unknown extension"},
        {{"--fit", "stretch", "s"}, "--fit needs 'cover' or 'contain', not 'stretch'"},
        {{"--picture", "", "s"}, "--picture needs a value"},
        {{"--max-frames", "0", "s"}, "--max-frames needs a positive integer, not '0'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            Parse(c.arguments);
            // Reached only when the parse did not throw; the failure is non-fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            // Searching backwards from position 0 can match only at the start, so the message must
            // begin with the expected text and may go on after it.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0U) << error.what();
        }
    }
}

}  // namespace
