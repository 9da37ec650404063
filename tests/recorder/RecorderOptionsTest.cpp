// The recorder's command line: what each option sets, and what it refuses.
// Read with Qt's parser, which needs no QCoreApplication for this.

#include <gtest/gtest.h>

#include <QStringList>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/DecimalInteger.h"
#include "recorder/RecorderCommandLine.h"

namespace {

RecorderOptions Parse(const QStringList& arguments) {
    return ParseRecorderOptions(arguments);
}

TEST(RecorderOptions, ReadsEveryOutputAndPictureOption) {
    // Each option appears with a value at the edge of its range where it has one: quality 0, scale
    // 8, and 2 to the 53rd for --max-frames, one more than which is refused further down.
    const RecorderOptions options =
        Parse({"--webp",      "a.webp", "--quality", "0",     "--video",      "b.MKV",
               "--scale",     "8",      "--picture", "p.jpg", "--fit",        "contain",
               "--frames",    "f",      "--gif",     "g.gif", "--max-frames", "9007199254740992",
               "--checksums", "--show", "s.txt"});
    EXPECT_EQ(options.webpFile, "a.webp");
    // Quality 0 is a quality that was given, and must not be taken for the absent one that means
    // lossless.
    EXPECT_EQ(options.webpQuality, 0);
    EXPECT_EQ(options.videoFile, "b.MKV");
    EXPECT_EQ(options.scale, 8);
    EXPECT_EQ(options.pictureFile, "p.jpg");
    EXPECT_EQ(options.fit, PictureFit::Contain);
    EXPECT_EQ(options.framesDir, "f");
    EXPECT_EQ(options.gifFile, "g.gif");
    EXPECT_EQ(options.maxFrames, int64_t{1} << 53);
    EXPECT_TRUE(options.checksums);
    EXPECT_TRUE(options.show);
    EXPECT_EQ(options.script, "s.txt");
    EXPECT_TRUE(options.WritesFiles());

    const RecorderOptions plain = Parse({"--checksums", "s.txt"});
    EXPECT_EQ(plain.scale, 1);
    EXPECT_EQ(plain.fit, PictureFit::Cover);
    EXPECT_EQ(plain.maxFrames, 100000);
    EXPECT_FALSE(plain.webpQuality.has_value());  // lossless
    EXPECT_FALSE(plain.show);
    // Checksums are printed, not written to a file, so they alone leave WritesFiles false.
    EXPECT_FALSE(plain.WritesFiles());
    EXPECT_FALSE(plain.verbose);
    EXPECT_TRUE(Parse({"--show", "s"}).show);  // watching is enough
    EXPECT_TRUE(Parse({"--verbose", "--checksums", "s"}).verbose);
    // These are accepted with no script and nothing to record, both of which are errors otherwise.
    EXPECT_TRUE(Parse({"--version"}).version);
    EXPECT_TRUE(Parse({"--help"}).help);
    EXPECT_TRUE(Parse({"-h"}).help);
}

TEST(RecorderOptions, ValuesAfterAnEqualsSignAndScriptsAfterTheEndOfOptions) {
    // Only the first equals sign separates option and value, so the file name keeps its own:
    // a=b.gif.
    const RecorderOptions joined = Parse({"--gif=a=b.gif", "--scale=3", "--fit=contain", "-"});
    EXPECT_EQ(joined.gifFile, "a=b.gif");
    EXPECT_EQ(joined.scale, 3);
    EXPECT_EQ(joined.fit, PictureFit::Contain);
    EXPECT_EQ(joined.script, "-");  // standard input, not an option

    // After -- an argument is the script even if it is spelled like an option, and the next check
    // shows that it does not switch the option on as well.
    EXPECT_EQ(Parse({"--gif", "out.gif", "--", "--show"}).script, "--show");
    EXPECT_FALSE(Parse({"--checksums", "--", "--show"}).show);
    // A value is the next argument whatever it looks like, and the last one given counts.
    EXPECT_EQ(Parse({"--gif", "--x.gif", "s"}).gifFile, "--x.gif");
    EXPECT_EQ(Parse({"--gif", "a.gif", "--gif=b.gif", "s"}).gifFile, "b.gif");
    // Options may also follow the script.
    EXPECT_EQ(Parse({"s.txt", "--checksums"}).script, "s.txt");
}

TEST(RecorderOptions, RefusesEachBadValueNamingTheOption) {
    struct Case {
        QStringList arguments;
        std::string message;
    };
    // Numbers too long for 64 bits get the same message as those just out of range. The extension
    // is looked for in the file's name alone, so neither 'mp4' nor 'dir.mp4/out' has one. Picture,
    // scale, frame limit and --verbose only shape a recording and do not count as something to
    // record.
    const std::vector<Case> cases = {
        {{"--scale", "0", "s"}, "--scale needs an integer from 1 to 8, not '0'"},
        {{"--scale", "9", "s"}, "--scale needs an integer from 1 to 8, not '9'"},
        {{"--scale", "2x", "s"}, "--scale needs an integer from 1 to 8, not '2x'"},
        {{"--scale", "-1", "s"}, "--scale needs an integer from 1 to 8, not '-1'"},
        {{"--scale=+2", "s"}, "--scale needs an integer from 1 to 8, not '+2'"},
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
        {{"--gif=", "s"}, "--gif needs a value"},
        {{"s", "--frames"}, "--frames needs a value"},
        {{"--max-frames", "0", "s"}, "--max-frames needs a positive integer, not '0'"},
        {{"--max-frames", "9007199254740993", "s"},
         "--max-frames needs a positive integer, not '9007199254740993'"},
        {{"--bogus", "s"}, "unknown option '--bogus'"},
        {{"-x", "s"}, "unknown option '-x'"},
        {{"--checksums=yes", "s"}, "--checksums takes no value"},
        {{"a", "b"}, "more than one script: 'a' and 'b'"},
        {{""}, "the script's name is empty"},
        {{"--checksums"}, "no script given"},
        // Options that record nothing.
        {{"s"}, "nothing to record: give --checksums, --frames DIR, --gif FILE"},
        {{"--picture", "p.jpg", "--scale", "2", "--max-frames", "5", "--verbose", "s"},
         "nothing to record"},
        {{"--", "--show"}, "nothing to record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            Parse(c.arguments);
            // Reached only when Parse returned without throwing. It records the failure and lets
            // the remaining cases run; an exception of another type is not caught here.
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            // Only the beginning is compared, as some cases give just the first part of a longer
            // message.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0U) << error.what();
        }
    }
}

TEST(RecorderOptions, SizeAndSeedTakeTheirWholeRangeAndRefuseTheRest) {
    const RecorderOptions plain = Parse({"--checksums", "s"});
    // Without --size the option stays unset rather than holding a default size, while the seed
    // simply starts at 0.
    EXPECT_FALSE(plain.size.has_value());
    EXPECT_EQ(plain.seed, 0U);
    struct Good {
        QStringList arguments;
        int width;
        int height;
        uint32_t seed;
    };
    for (const Good& g :
         {Good{{"--size", "1920x1080", "--seed", "7"}, 1920, 1080, 7},
          Good{{"--size=1x1", "--seed=0"}, 1, 1, 0},
          Good{{"--size", "8192x31", "--seed", "4294967295"}, 8192, 31, UINT32_MAX}}) {
        // --checksums and a script complete the command line, so that only the size and seed are
        // under test.
        const RecorderOptions options = Parse(g.arguments + QStringList{"--checksums", "s"});
        // Stops here if the size is missing, because the lines below reach into it.
        ASSERT_TRUE(options.size.has_value()) << g.arguments.join(' ').toStdString();
        EXPECT_EQ(options.size->width, g.width);
        EXPECT_EQ(options.size->height, g.height);
        EXPECT_EQ(options.seed, g.seed);
    }
    const std::string sizeWanted = "--size needs WIDTHxHEIGHT, each from 1 to 8192, not ";
    const std::string seedWanted = "--seed needs an integer from 0 to 4294967295, not ";
    // The sides are plain decimal numbers around one small x: '0x5' is read as width 0 and height
    // 5, not as hexadecimal, and is refused for the zero. Signs, spaces, a capital X and a third
    // number are refused too. For the seed, 4294967296 is one more than 32 bits hold.
    const std::vector<std::pair<QStringList, std::string>> bad = {
        {{"--size", "0x5"}, sizeWanted + "'0x5'"},
        {{"--size", "5x0"}, sizeWanted + "'5x0'"},
        {{"--size", "8193x10"}, sizeWanted + "'8193x10'"},
        {{"--size", "640"}, sizeWanted + "'640'"},
        {{"--size", "640x"}, sizeWanted + "'640x'"},
        {{"--size", "x480"}, sizeWanted + "'x480'"},
        {{"--size", "640X480"}, sizeWanted + "'640X480'"},
        {{"--size", "640x480x2"}, sizeWanted + "'640x480x2'"},
        {{"--size", "-640x480"}, sizeWanted + "'-640x480'"},
        {{"--size", "640 x 480"}, sizeWanted + "'640 x 480'"},
        {{"--size="}, "--size needs a value"},
        {{"--seed", "-1"}, seedWanted + "'-1'"},
        {{"--seed", "4294967296"}, seedWanted + "'4294967296'"},
        {{"--seed", "0x10"}, seedWanted + "'0x10'"},
        {{"--seed="}, "--seed needs a value"},
    };
    for (const auto& [arguments, message] : bad) {
        SCOPED_TRACE(message);
        try {
            Parse(arguments + QStringList{"--checksums", "s"});
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            // Unlike the table of bad values above, this compares the whole message.
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

TEST(DecimalInteger, DigitsOnlyWithinTheRange) {
    struct Case {
        const char* text;
        std::optional<int64_t> value;
    };
    // The range is 0 to 8, both ends included. Leading zeros are allowed, so 007 is 7. Without a
    // sign allowed even -0 is refused, though its value would fit.
    for (const Case& c :
         {Case{"0", 0}, Case{"8", 8}, Case{"007", 7}, Case{"9", std::nullopt},
          Case{"", std::nullopt}, Case{"-0", std::nullopt}, Case{"+1", std::nullopt},
          Case{" 1", std::nullopt}, Case{"1 ", std::nullopt}, Case{"0x1", std::nullopt},
          Case{"99999999999999999999", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecimalInteger(c.text, 0, 8), c.value);
    }
}

}  // namespace

TEST(DecimalInteger, SignedReadingKeepsEveryInt64AndTellsOverflowFromNonsense) {
    struct Case {
        const char* text;
        DecimalError error;
        int64_t value;
    };
    // The first four cases are the ends of the 64-bit range and the numbers one step beyond them.
    // Those beyond are well formed, so they are OutOfRange; a second sign, a sign alone or one
    // after the digits is NotAnInteger.
    for (const Case& c :
         {Case{"-9223372036854775808", DecimalError::None, INT64_MIN},
          Case{"+9223372036854775807", DecimalError::None, INT64_MAX},
          Case{"9223372036854775808", DecimalError::OutOfRange, 0},
          Case{"-9223372036854775809", DecimalError::OutOfRange, 0},
          Case{"-0", DecimalError::None, 0}, Case{"+-1", DecimalError::NotAnInteger, 0},
          Case{"-", DecimalError::NotAnInteger, 0}, Case{"1-", DecimalError::NotAnInteger, 0}}) {
        SCOPED_TRACE(c.text);
        // Starts at 0 for each case, so nothing carries over from the case before; after an error
        // it must still be 0.
        int64_t value = 0;
        EXPECT_EQ(ReadDecimalInteger(c.text, INT64_MIN, INT64_MAX, DecimalSign::Allowed, value),
                  c.error);
        EXPECT_EQ(value, c.value);
    }
}
