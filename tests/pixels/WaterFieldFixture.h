#pragma once
// The height field and its page indices are program-wide, so every water test
// starts from a still field of the window's size with the pages set as a
// water scene sets them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "water/HeightField.h"

class WaterFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeightField.FitPicture(PictureWidth, PictureHeight);
        FillPage(0, 0);
        FillPage(1, 0);
        CurrentPage = 0;
        NextPage = 1;
    }

    static void FillPage(int page, int16_t value) {
        std::fill_n(&HeightField[page][0][0], HeightField.PageCells(), value);
    }

    static bool PageIsZero(int page) {
        return std::all_of(&HeightField[page][0][0],
                           &HeightField[page][0][0] + HeightField.PageCells(),
                           [](int16_t h) { return h == 0; });
    }
};
