// The pixel size chosen from the drawing area when --pixel-size is not given.

#include <gtest/gtest.h>

#include "saver/DefaultPixelSize.h"

namespace {

struct Area {
    int width;
    int height;
    int pixelSize;
};

class DefaultPixelSizeOf : public testing::TestWithParam<Area> {};

TEST_P(DefaultPixelSizeOf, IsTheLargestThatKeeps640By360) {
    EXPECT_EQ(DefaultPixelSize(GetParam().width, GetParam().height), GetParam().pixelSize);
}

INSTANTIATE_TEST_SUITE_P(Areas, DefaultPixelSizeOf,
                         testing::Values(
                             // Windows and previews: every pixel its own.
                             Area{276, 185, 1}, Area{800, 600, 1}, Area{1024, 768, 1},
                             // The sides rounded up, as the blocks are: 1279 / 2 gives 640 blocks
                             // and 719 / 2 gives 360, 1278 / 2 only 639 and 718 / 2 only 359.
                             Area{1280, 720, 2}, Area{1279, 719, 2}, Area{1278, 720, 1},
                             Area{1280, 718, 1}, Area{1920, 1080, 3}, Area{1080, 1920, 3},
                             Area{2560, 1440, 4}, Area{3840, 2160, 6},
                             // Never beyond 8, on the largest screens.
                             Area{7680, 4320, 8}, Area{30000, 20000, 8},
                             // A wide, low strip is held by its shorter side.
                             Area{5120, 720, 2}, Area{1, 1, 1}));

}  // namespace
