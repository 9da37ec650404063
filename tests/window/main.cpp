// Window tests run the real main window on Qt's offscreen platform, on the
// same large stack the program uses, with vertical-blank pacing off.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/LargeStack.h"
#include "platform/VBlankClock.h"
#include "platform/WindowApplication.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    return RunWithLargeStack([&] {
        PrepareWindowApplication();
        QApplication application(argc, argv);
        SetVBlankPacing(false);
        return RUN_ALL_TESTS();
    });
}
