/*
 * Checks the real window's layout against fixed numbers: its parts at the starting size, its
 * buttons, and what moves when it is resized. One table of expected buttons drives both
 * parameterised tests, which run once for each of the two builds. The build supplies only the
 * caption that the table leaves null.
 */
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>

#include "WindowFixture.h"
#include "app/BuildVariant.h"

namespace {

struct ExpectedButton {
    const char* name;
    QRect place;  // in panel coordinates
    const char* caption;
};

// The rows stand in tab order, not in reading order: PlayWater comes last although it sits left of
// Reset. Columns step by the button width, 3 + 45 = 48, then 93 and so on; PlayWater's width of 90
// fills two columns, from 138 up to Reset at 228.
const ExpectedButton kButtonsInTabOrder[] = {
    {"Fade1", {3, 3, 45, 25}, "fade1"},        {"Fade2", {48, 3, 45, 25}, "fade2"},
    {"Fade3", {93, 3, 45, 25}, "fade3"},       {"Rotate", {138, 3, 45, 25}, "rotate"},
    {"Distort", {183, 3, 45, 25}, "distort"},  {"Distort2", {228, 3, 45, 25}, "distort2"},
    {"Ink", {3, 28, 45, 25}, "ink"},           {"Water", {48, 28, 45, 25}, "water"},
    {"Rain", {93, 28, 45, 25}, "rain"},        {"Reset", {228, 28, 45, 25}, "reset"},
    {"PlayWater", {138, 28, 90, 25}, nullptr},  // the build's own caption
};

}  // namespace

using WindowLayout = WindowFixture;

TEST_F(WindowLayout, WindowDisplayAndPanelAtStartingSize) {
    EXPECT_EQ(window->windowTitle(), "Vorlume");
    EXPECT_EQ(window->size(), QSize(276, 241));
    // The display and the panel share the window's height without a gap: 185 + 56 = 241.
    EXPECT_EQ(window->Display()->geometry(), QRect(0, 0, 276, 185));
    EXPECT_EQ(window->Panel()->geometry(), QRect(0, 185, 276, 56));
    // The stored 32 x 32 icon decodes.
    EXPECT_EQ(window->windowIcon().pixmap(32, 32).size(), QSize(32, 32));
}

// Each build, with the caption of its last water button.
using ButtonsOfEachBuild = WindowOfEachBuild<const char*>;

INSTANTIATE_TEST_SUITE_P(Builds, ButtonsOfEachBuild,
                         testing::Values(OfBuild<const char*>{&FirstBuild, "sailer && bouncer"},
                                         OfBuild<const char*>{&SecondBuild, "play with water"}),
                         BuildName<const char*>);

TEST_P(ButtonsOfEachBuild, ButtonsHavePlacesCaptionsAndTabOrder) {
    QWidget* previous = nullptr;
    // Each row is copied, so that the build's caption can replace the null one without touching
    // the constant table.
    for (ExpectedButton expected : kButtonsInTabOrder) {
        if (expected.caption == nullptr) expected.caption = Expect();
        SCOPED_TRACE(expected.name);
        QPushButton* button = window->ButtonNamed(QString::fromLatin1(expected.name));
        // The lines below dereference the button, so a missing one must end the test here.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->parentWidget(), window->Panel());
        EXPECT_EQ(button->geometry(), expected.place);
        EXPECT_EQ(button->text(), QString::fromLatin1(expected.caption));
        EXPECT_EQ(button->font().bold(), QString::fromLatin1(expected.name) == "Reset");
        // The first button has no predecessor to check. For the others the link must be direct: a
        // focusable or plain widget between two buttons would fail the test too.
        if (previous != nullptr) {
            EXPECT_EQ(previous->nextInFocusChain(), button);
        }
        previous = button;
    }
}

TEST_P(ButtonsOfEachBuild, CaptionsFitTheirButtons) {
    for (const ExpectedButton& expected : kButtonsInTabOrder) {
        QPushButton* button = window->ButtonNamed(QString::fromLatin1(expected.name));
        // "&&" is shown as one ampersand.
        const QString shown = button->text().replace("&&", "&");
        const int textWidth = QFontMetrics(button->font()).horizontalAdvance(shown);
        // The caption needs more than 4 pixels to spare: in a button 45 wide it must measure less
        // than 41.
        EXPECT_LT(textWidth, button->width() - 4) << expected.name;
    }
    EXPECT_EQ(window->font().pixelSize(), 11);
}

TEST_F(WindowLayout, PanelKeepsItsHeightAtTheBottomWhenResized) {
    ResizeDisplay(500, 400);
    EXPECT_EQ(window->Display()->geometry(), QRect(0, 0, 500, 400));
    EXPECT_EQ(window->Panel()->geometry(), QRect(0, 400, 500, 56));
    EXPECT_EQ(window->ButtonNamed("Fade1")->geometry(), QRect(3, 3, 45, 25));
    // With no display height left, the panel moves up to y = 0 and still keeps its 56 pixels.
    ResizeDisplay(100, 0);
    EXPECT_EQ(window->Display()->height(), 0);
    EXPECT_EQ(window->Panel()->geometry(), QRect(0, 0, 100, 56));
}
