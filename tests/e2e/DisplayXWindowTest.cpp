// The display area's own X window, under a real X server: frames follow it
// into a window made anew, and it is the only native window of the main one.

#include <gtest/gtest.h>

#include "ScreenContentFixture.h"

namespace {

// Qt makes a native window anew where a widget moves to another native parent
// or its top-level is made again; here it is done by hand.
struct WindowRemaker : QWidget {
    static void Remake(QWidget* widget) {
        auto* remaker = static_cast<WindowRemaker*>(widget);
        remaker->destroy();
        remaker->create();
    }
};

// Run under Xvfb only (e2e/screen-content): off X no widget has a native window.
class DisplayXWindow : public ScreenContent {
protected:
    void SetUp() override {
        ScreenContent::SetUp();
        ASSERT_TRUE(OnX()) << "on " << QGuiApplication::platformName().toStdString();
    }
};

}  // namespace

TEST_F(DisplayXWindow, FramesFollowTheDisplayAreaIntoItsNewXWindow) {
    Present(Pattern(276, 185));
    const WId before = window->Display()->winId();
    WindowRemaker::Remake(window->Display());
    window->Display()->show();
    QCoreApplication::processEvents();
    ASSERT_NE(window->Display()->internalWinId(), before);
    Present(Picture());
    EXPECT_TRUE(window->Display()->PresentsDirectly());
    EXPECT_TRUE(Shows(OnScreen(), Picture(), {0, 0}));
}

// The panel stays in the main window's backing store: Qt would give it an X
// window too, beside the display area's, unless the application asks it not to.
TEST_F(DisplayXWindow, OnlyTheDisplayAreaHasAnXWindowOfItsOwn) {
    for (const QWidget* child : window->findChildren<QWidget*>()) {
        if (child != window->Display()) {
            EXPECT_EQ(child->internalWinId(), WId{0})
                << child->metaObject()->className() << " " << child->objectName().toStdString();
        }
    }
}
