#include "platform/TDIB.h"

#include <gtest/gtest.h>

TEST(TDIB, NewImageIsEmptyWithGreyRamp) {
    TDIB dib;
    EXPECT_EQ(dib.Width(), 0);
    EXPECT_EQ(dib.Height(), 0);
    EXPECT_TRUE(dib.Empty());
    EXPECT_EQ(dib.PBits(), nullptr);
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<uint8_t>(i);
        EXPECT_EQ(dib.ColorTable()[i], (TRGBQuad{v, v, v, 0}));
    }
}
