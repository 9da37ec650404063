// The saver's command line: what each option sets, and one line naming what is
// wrong for everything it refuses.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "saver/SaverOptions.h"

namespace {

// Feeds argument lists to ParseSaverOptions and checks the two ways it can end: a SaverOptions
// holding what was asked for, or a SaverUsageError whose text explains the refusal. The accepting
// tests read the returned fields. The refusals are rows of Refused, each run as a case of its own
// by SaverOptionsRefused, so one more refusal needs only one more row. Lists hold the options
// alone, with no program name in front, and no state passes between tests.
SaverOptions Parse(std::vector<std::string> arguments) {
    return ParseSaverOptions(arguments);
}

TEST(SaverOptions, DefaultsPlayEveryEffectButFade1InOwnWindow) {
    const SaverOptions options = Parse({});
    EXPECT_EQ(options.target, SaverTarget::OwnWindow);
    EXPECT_EQ(options.picture, SaverPicture::Stored);
    EXPECT_EQ(options.fit, PictureFit::Cover);
    EXPECT_EQ(options.cycleSeconds, 30);
    EXPECT_FALSE(options.pixelSize.has_value());
    // In microseconds: 1000000 / 16667 is just under 60, so the default allows about 60 frames a
    // second.
    EXPECT_EQ(options.delayMicroseconds, 16667);
    EXPECT_FALSE(options.showFps);
    EXPECT_FALSE(options.version);
    EXPECT_FALSE(options.seed.has_value());
    // Compared in order as well as content, since the list is the order of play.
    const std::vector<std::string> all{"Rain",   "PlayWater", "Water", "Distort", "Distort2",
                                       "Rotate", "Ink",       "Fade2", "Fade3"};
    EXPECT_EQ(options.effects, all);
}

TEST(SaverOptions, EveryOptionSetsItsField) {
    // Values are given both ways, as the next argument and after "=", so both forms stay covered.
    const SaverOptions options =
        Parse({"--window-id", "0x2a", "--picture=/p", "--fit", "contain", "--effects",
               "fade1,ink,rain", "--cycle", "7", "--pixel-size=8", "--delay", "0", "--fps",
               "--seed", "4294967295", "--version"});
    EXPECT_EQ(options.target, SaverTarget::WindowId);
    // The 0x prefix makes the id hexadecimal: 2 * 16 + 10 = 42.
    EXPECT_EQ(options.windowId, 42U);
    EXPECT_EQ(options.picture, SaverPicture::File);
    EXPECT_EQ(options.picturePath, "/p");
    EXPECT_EQ(options.fit, PictureFit::Contain);
    // Names are taken in any case given here and come back in the table's spelling. The order
    // typed is kept: Ink stays before Rain, though the default set plays Rain first.
    EXPECT_EQ(options.effects, (std::vector<std::string>{"Fade1", "Ink", "Rain"}));
    EXPECT_EQ(options.cycleSeconds, 7);
    EXPECT_EQ(options.pixelSize, 8);
    EXPECT_EQ(options.delayMicroseconds, 0);
    EXPECT_TRUE(options.showFps);
    EXPECT_TRUE(options.version);
    // The largest 32-bit value, 2^32 - 1; the refusals below hold the next number up.
    EXPECT_EQ(options.seed, 4294967295U);
}

TEST(SaverOptions, TakesXScreenSaversSingleDashAndDecimalIds) {
    EXPECT_EQ(Parse({"-root"}).target, SaverTarget::Root);
    EXPECT_EQ(Parse({"-window-id", "123"}).windowId, 123U);
    EXPECT_TRUE(Parse({"--fullscreen"}).fullscreen);
    EXPECT_EQ(Parse({"--grab"}).picture, SaverPicture::Grab);
}

// XScreenSaver's settings program runs the programs line's command with
// --window-id added for its preview: the id wins over --root, in either order.
TEST(SaverOptions, WindowIdWithRootDrawsInTheWindow) {
    // 0x10 and 16 are the same id, so both orders must end in the same fields. The first argument
    // in the message tells which order failed.
    for (const auto& arguments : {std::vector<std::string>{"--root", "--window-id", "0x10"},
                                  std::vector<std::string>{"-window-id", "16", "-root"}}) {
        const SaverOptions options = Parse(arguments);
        EXPECT_EQ(options.target, SaverTarget::WindowId) << arguments[0];
        EXPECT_EQ(options.windowId, 16U) << arguments[0];
    }
}

TEST(SaverOptions, DelayTakesTheLimitsItNames) {
    // The upper limit itself is accepted; 1000001 is refused below.
    EXPECT_EQ(Parse({"--delay", "1000000"}).delayMicroseconds, 1000000);
    EXPECT_EQ(Parse({"-delay", "50000"}).delayMicroseconds, 50000);
    // The flag before an option that has a value of its own.
    const SaverOptions options = Parse({"--fps", "--cycle", "5"});
    // --fps must not swallow "--cycle" as a value, while a number after it, as in "--fps 30", is
    // refused below.
    EXPECT_TRUE(options.showFps);
    EXPECT_EQ(options.cycleSeconds, 5);
}

struct Refused {
    std::vector<std::string> arguments;
    std::string named;  // what the message must name
};

// GoogleTest finds this overload through the namespace of Refused, so it must stay in the same
// one. It makes a failing case show its command line instead of the raw bytes of the struct.
void PrintTo(const Refused& refused, std::ostream* out) {
    for (const std::string& argument : refused.arguments) {
        *out << argument << ' ';
    }
}

class SaverOptionsRefused : public testing::TestWithParam<Refused> {};

TEST_P(SaverOptionsRefused, OneLineNamingIt) {
    try {
        // Only SaverUsageError counts as a refusal: an exception of another type passes the
        // handler by and fails the case.
        Parse(GetParam().arguments);
        FAIL() << "accepted";
    } catch (const SaverUsageError& error) {
        const std::string message = error.what();
        // A search for part of the text, so the wording around the named option or value may
        // change without breaking the row.
        EXPECT_NE(message.find(GetParam().named), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// Limits are tested just outside the accepted range: 9 for --pixel-size where 8 is taken, and
// 0x100000000, which is 2^32, for a 32-bit window id. "rain," leaves an empty name after the comma
// and is refused like an empty list. "-1" after --fps counts as a value in spite of its dash. The
// last rows refuse a second choice of target or picture, even the same one twice, unlike --root
// with --window-id above.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaverOptionsRefused,
    testing::Values(
        Refused{{"--effects", "rain,snow"}, "'snow'"},
        Refused{{"--effects", ""}, "unknown effect ''"},
        Refused{{"--effects", "rain,"}, "unknown effect ''"},
        Refused{{"--cycle", "0"}, "--cycle '0'"}, Refused{{"--cycle", "1.5"}, "--cycle '1.5'"},
        Refused{{"--pixel-size", "9"}, "--pixel-size '9'"},
        Refused{{"--pixel-size", "0"}, "--pixel-size '0'"},
        Refused{{"--delay", "-1"}, "--delay '-1'"},
        Refused{{"--delay", "1000001"}, "--delay '1000001'"},
        Refused{{"--delay", "5ms"}, "--delay '5ms'"},
        Refused{{"--fps", "30"}, "--fps takes no value; the frame rate limit is --delay"},
        Refused{{"--fps", "-1"}, "--fps takes no value"},
        Refused{{"--fps=60"}, "--fps takes no value"},
        Refused{{"--version=2"}, "--version takes no value"},
        Refused{{"--seed", "4294967296"}, "--seed '4294967296'"},
        Refused{{"--seed", "x"}, "--seed 'x'"}, Refused{{"--window-id", "0"}, "--window-id '0'"},
        Refused{{"--window-id", "0xg"}, "--window-id '0xg'"},
        Refused{{"--window-id", "0x100000000"}, "--window-id '0x100000000'"},
        Refused{{"--fit", "stretch"}, "--fit 'stretch'"}, Refused{{"--picture", ""}, "--picture"},
        Refused{{"--cycle"}, "--cycle needs a value"},
        Refused{{"--root=1"}, "--root takes no value"},
        Refused{{"--colour"}, "unknown option '--colour'"},
        Refused{{"picture.png"}, "'picture.png'"},
        Refused{{"--window-id", "5", "--window-id", "6"}, "--window-id"},
        Refused{{"--window", "--window-id", "5"}, "--window-id"},
        Refused{{"--window-id", "5", "--window"}, "--window"},
        Refused{{"--root", "--window"}, "--window"}, Refused{{"--root", "--root"}, "--root"},
        Refused{{"--picture", "a", "--grab"}, "--grab"},
        Refused{{"--root", "--fullscreen"}, "--fullscreen"}));

}  // namespace
