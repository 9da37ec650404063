// The saver's Wayland options: what each sets, their refusals, and when the
// frames go to a Wayland compositor rather than to X.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "saver/SaverOptions.h"

namespace {

// Checks the options that place the saver on a Wayland compositor, the combinations refused with a
// one-line SaverUsageError, and the choice ShownOnWayland makes between Wayland and X. That choice
// takes the parsed options and the two display names as arguments, so the tests need neither a
// running display nor changes to the environment.
SaverOptions Parse(std::vector<std::string> arguments) {
    return ParseSaverOptions(arguments);
}

TEST(WaylandOptions, LayersAndOutputSetTheirFields) {
    EXPECT_EQ(Parse({}).layer, SaverLayer::None);
    EXPECT_EQ(Parse({"--background"}).layer, SaverLayer::Background);
    // --output is accepted here because a layer is given too; without one it is refused below.
    const SaverOptions overlay = Parse({"-overlay", "--output=DP-2", "--wayland"});
    EXPECT_EQ(overlay.layer, SaverLayer::Overlay);
    EXPECT_EQ(overlay.output, "DP-2");
    EXPECT_TRUE(overlay.wayland);
}

TEST(WaylandOptions, Refused) {
    // Each row pairs the arguments with text the message must contain. A missing value and an
    // empty one are both refused for --output, and a layer excludes X's root, window id and
    // fullscreen targets.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--background", "--overlay"}, "only one of --background and --overlay"},
        {{"--background", "--root"}, "--root"},
        {{"--overlay", "--window-id", "5"}, "--window-id"},
        {{"--background", "--fullscreen"}, "--fullscreen"},
        {{"--output", "HDMI-A-1"}, "--output: only with --background or --overlay"},
        {{"--background", "--output", ""}, "--output needs"},
        {{"--background", "--output"}, "--output needs a value"},
        {{"--overlay=yes"}, "--overlay takes no value"},
        {{"--background", "--grab"}, "--grab: not on Wayland"},
        {{"--wayland", "--root"}, "--wayland"},
    };
    for (const auto& [arguments, named] : cases) {
        try {
            Parse(arguments);
            ADD_FAILURE() << arguments[0] << " " << arguments[1] << ": accepted";
        } catch (const SaverUsageError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(named), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

TEST(WaylandOptions, WaylandWhenAskedOrWhenOnlyItsDisplayIsNamed) {
    // A null display stands for a variable that is not set, and "" for one set to nothing; both
    // must count as naming no display.
    struct Case {
        std::vector<std::string> arguments;
        const char* display;
        const char* waylandDisplay;
        bool wayland;
    };
    // With no options, Wayland is chosen only if its display is named and X's is not, so ":0"
    // beside "wayland-1" gives X. --wayland or a layer decides for Wayland whatever the two names
    // are, even with both unset.
    const std::vector<Case> cases = {
        {{}, nullptr, "wayland-1", true},
        {{}, ":0", "wayland-1", false},
        {{}, "", "wayland-1", true},  // set but empty names no display
        {{}, ":0", nullptr, false},
        {{}, nullptr, nullptr, false},
        {{}, nullptr, "", false},
        {{"--wayland"}, ":0", "wayland-1", true},
        {{"--background"}, ":0", nullptr, true},
        {{"--overlay"}, nullptr, nullptr, true},
        // X's own windows stay X's, whatever the environment names.
        {{"--root"}, nullptr, "wayland-1", false},
        {{"--window-id", "0x2a"}, nullptr, "wayland-1", false},
    };
    for (const Case& c : cases) {
        // The rows without options have no first argument to print, hence the check for empty.
        // "(unset)" keeps a null name apart from an empty one in the message.
        EXPECT_EQ(ShownOnWayland(Parse(c.arguments), c.display, c.waylandDisplay), c.wayland)
            << (c.arguments.empty() ? "" : c.arguments[0])
            << " DISPLAY=" << (c.display != nullptr ? c.display : "(unset)")
            << " WAYLAND_DISPLAY=" << (c.waylandDisplay != nullptr ? c.waylandDisplay : "(unset)");
    }
}

}  // namespace
