// ~/.xscreensaver's picture settings as XScreenSaver's settings program writes
// them: what each line sets, and what is off when nothing says otherwise.

#include <gtest/gtest.h>

#include <string>

#include "saver/ImageSettings.h"

namespace {

struct Case {
    const char* text;
    bool desktop;
    bool images;
    const char* directory;
};

class ImageSettingsRead : public testing::TestWithParam<Case> {};

TEST_P(ImageSettingsRead, SetsWhatTheFileSays) {
    const ImageSettings settings = ImageSettingsIn(GetParam().text, "/home/ann");
    EXPECT_EQ(settings.desktop, GetParam().desktop);
    EXPECT_EQ(settings.images, GetParam().images);
    EXPECT_EQ(settings.directory, GetParam().directory);
    EXPECT_EQ(settings.Any(), GetParam().desktop || GetParam().images);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImageSettingsRead,
    testing::Values(
        Case{"", false, false, ""},
        Case{"mode:\t\trandom\ngrabDesktopImages:\tTrue\nchooseRandomImages:\tFalse\n", true, false,
             ""},
        Case{"grabDesktopImages: False\nchooseRandomImages: True\nimageDirectory: ~/Pictures\n",
             false, true, "/home/ann/Pictures"},
        Case{"chooseRandomImages:on\nimageDirectory:\t/srv/photos  \r\n", false, true,
             "/srv/photos"},
        // Another program's settings, or a name that merely ends the same.
        Case{"xgrabDesktopImages: True\n*grabDesktopImages: True\n", false, false, ""},
        Case{"programs: \\\n  \"Vorlume\" vorlume-saver --root \\n\\\n", false, false, ""}));

}  // namespace
