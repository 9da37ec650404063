// Frames enlarged for the recorder's files: each pixel a block, nothing blended.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "recorder/GreyCanvas.h"

namespace {

// A 3 x 2 canvas at factor 2 becomes 6 x 4: each level stands twice in its row and each row stands
// twice, so level 1 fills columns 0 and 1 of rows 0 and 1.
TEST(ScaleByReplication, EachPixelBecomesABlockOfItsLevel) {
    GreyCanvas source(3, 2);
    source.pixels = {1, 2, 3,  //
                     4, 5, 6};
    GreyCanvas target;
    ScaleByReplication(source, 2, target);
    ASSERT_EQ(target.width, 6);
    ASSERT_EQ(target.height, 4);
    EXPECT_EQ(target.pixels, (std::vector<uint8_t>{1, 1, 2, 2, 3, 3,  //
                                                   1, 1, 2, 2, 3, 3,  //
                                                   4, 4, 5, 5, 6, 6,  //
                                                   4, 4, 5, 5, 6, 6}));
}

TEST(ScaleByReplication, EveryFactorKeepsEveryLevelAtItsPlace) {
    GreyCanvas source(5, 3);
    // The 15 levels run from 0 to 238, all different and within a byte, so a pixel taken from the
    // wrong place shows.
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        source.pixels[i] = static_cast<uint8_t>(i * 17);
    }
    GreyCanvas target(1, 1);  // of another size: it is resized
    // One target serves all factors and grows from 5 x 3 to 40 x 24.
    for (int factor = 1; factor <= 8; ++factor) {
        SCOPED_TRACE(factor);
        ScaleByReplication(source, factor, target);
        ASSERT_EQ(target.width, 5 * factor);
        ASSERT_EQ(target.height, 3 * factor);
        for (int y = 0; y < target.height; ++y) {
            for (int x = 0; x < target.width; ++x) {
                // Division maps back to the source: at factor 3, column 7 comes from column 2.
                ASSERT_EQ(target.At(x, y), source.At(x / factor, y / factor)) << x << "," << y;
            }
        }
    }
}

}  // namespace
