// The saver's command line: what each option sets, and one line naming what is
// wrong for everything it refuses.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "saver/SaverOptions.h"

namespace {

// A test can write its command line as a braced list here. Nothing is caught, so a refusal reaches
// the calling test as the thrown exception.
SaverOptions Parse(std::vector<std::string> arguments) {
    return ParseSaverOptions(arguments);
}

// The vectors are compared in order, so moving an effect within the default list fails this test
// as surely as dropping one. Fade1 stays available by name, as the next test shows.
TEST(SaverOptions, DefaultsPlayEveryEffectButFade1InOwnWindow) {
    const SaverOptions options = Parse({});
    EXPECT_EQ(options.target, SaverTarget::OwnWindow);
    EXPECT_EQ(options.picture, SaverPicture::Stored);
    EXPECT_EQ(options.fit, PictureFit::Cover);
    EXPECT_EQ(options.cycleSeconds, 30);
    EXPECT_EQ(options.pixelSize, 1);
    EXPECT_EQ(options.fps, 60);
    EXPECT_FALSE(options.seed.has_value());
    const std::vector<std::string> all{"Rain",   "PlayWater", "Water", "Distort", "Distort2",
                                       "Rotate", "Ink",       "Fade2", "Fade3"};
    EXPECT_EQ(options.effects, all);
}

// Values come both as the next argument and after "=", so both spellings are covered. 0x2a is 2 *
// 16 + 10 = 42, the seed is the largest 32-bit value, and 8 and 240 are the last accepted before
// the refused 9 and 241. Effect names typed in lower case come back in the program's own spelling
// and in the order given.
TEST(SaverOptions, EveryOptionSetsItsField) {
    const SaverOptions options = Parse({"--window-id", "0x2a", "--picture=/p", "--fit", "contain",
                                        "--effects", "fade1,ink,rain", "--cycle", "7",
                                        "--pixel-size=8", "--fps", "240", "--seed", "4294967295"});
    EXPECT_EQ(options.target, SaverTarget::WindowId);
    EXPECT_EQ(options.windowId, 42U);
    EXPECT_EQ(options.picture, SaverPicture::File);
    EXPECT_EQ(options.picturePath, "/p");
    EXPECT_EQ(options.fit, PictureFit::Contain);
    EXPECT_EQ(options.effects, (std::vector<std::string>{"Fade1", "Ink", "Rain"}));
    EXPECT_EQ(options.cycleSeconds, 7);
    EXPECT_EQ(options.pixelSize, 8);
    EXPECT_EQ(options.fps, 240);
    // Comparing an optional with a plain number is false when the optional is empty, so this also
    // proves that a seed was set.
    EXPECT_EQ(options.seed, 4294967295U);
}

TEST(SaverOptions, TakesXScreenSaversSingleDashAndDecimalIds) {
    EXPECT_EQ(Parse({"-root"}).target, SaverTarget::Root);
    // Without the 0x prefix the digits count as decimal: read as hexadecimal, 123 would give 291.
    EXPECT_EQ(Parse({"-window-id", "123"}).windowId, 123U);
    EXPECT_TRUE(Parse({"--fullscreen"}).fullscreen);
    EXPECT_EQ(Parse({"--grab"}).picture, SaverPicture::Grab);
}

struct Refused {
    std::vector<std::string> arguments;
    std::string named;  // what the message must name
};

// GoogleTest finds this function through the argument's namespace, so it must stay beside Refused.
// Without it a failing case would be printed as raw bytes instead of its command line.
void PrintTo(const Refused& refused, std::ostream* out) {
    for (const std::string& argument : refused.arguments) {
        *out << argument << ' ';
    }
}

class SaverOptionsRefused : public testing::TestWithParam<Refused> {};

TEST_P(SaverOptionsRefused, OneLineNamingIt) {
    try {
        Parse(GetParam().arguments);
        // FAIL records the failure and returns. An exception of another type passes the catch
        // below and fails the test as well, so only SaverUsageError counts as a refusal.
        FAIL() << "accepted";
    } catch (const SaverUsageError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(GetParam().named), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// Numbers are tried just past their range: 4294967296 and 0x100000000 are both 2^32, one more than
// 32 bits hold. "rain," splits into "rain" and an empty name, which is refused like an unknown
// one. The last three cases combine options that exclude each other, and the message must name the
// later of the two.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaverOptionsRefused,
    testing::Values(
        Refused{{"--effects", "rain,snow"}, "'snow'"},
        Refused{{"--effects", ""}, "unknown effect ''"},
        Refused{{"--effects", "rain,"}, "unknown effect ''"},
        Refused{{"--cycle", "0"}, "--cycle '0'"}, Refused{{"--cycle", "1.5"}, "--cycle '1.5'"},
        Refused{{"--pixel-size", "9"}, "--pixel-size '9'"},
        Refused{{"--pixel-size", "0"}, "--pixel-size '0'"}, Refused{{"--fps", "-1"}, "--fps '-1'"},
        Refused{{"--fps", "241"}, "--fps '241'"},
        Refused{{"--seed", "4294967296"}, "--seed '4294967296'"},
        Refused{{"--seed", "x"}, "--seed 'x'"}, Refused{{"--window-id", "0"}, "--window-id '0'"},
        Refused{{"--window-id", "0xg"}, "--window-id '0xg'"},
        Refused{{"--window-id", "0x100000000"}, "--window-id '0x100000000'"},
        Refused{{"--fit", "stretch"}, "--fit 'stretch'"}, Refused{{"--picture", ""}, "--picture"},
        Refused{{"--cycle"}, "--cycle needs a value"},
        Refused{{"--root=1"}, "--root takes no value"},
        Refused{{"--colour"}, "unknown option '--colour'"},
        Refused{{"picture.png"}, "'picture.png'"},
        Refused{{"--root", "--window-id", "5"}, "--window-id"},
        Refused{{"--picture", "a", "--grab"}, "--grab"},
        Refused{{"--root", "--fullscreen"}, "--fullscreen"}));

}  // namespace
