// The recorder's script: what it accepts, and the first bad line it refuses.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/StoredForm.h"
#include "app/script/RecorderScript.h"

namespace {

// What the recorder lets a script click: every button of the window.
// As the recorder gives them, in the order its help lists them.
const std::vector<std::string_view> Buttons = StoredForm::ListedButtonNames();

std::vector<ScriptAction> Parse(std::string_view text) {
    return ParseRecorderScript(text, Buttons);
}

// Builds an expected action. Arguments left out become 0 and an empty button, which is how the
// list of expected actions says that a kind has no such part.
ScriptAction Action(ScriptActionKind kind, int line, int32_t first = 0, int32_t second = 0,
                    std::string button = {}) {
    ScriptAction action;
    action.kind = kind;
    action.line = line;
    action.first = first;
    action.second = second;
    action.button = std::move(button);
    return action;
}

struct BadScript {
    const char* text;
    int line;
    const char* fragment;  // part of the message saying what is wrong
};

// GoogleTest prints a parameter with this operator, so a failing case shows its script and not the
// raw bytes of the struct. It has to stay in the namespace of BadScript to be found.
std::ostream& operator<<(std::ostream& out, const BadScript& c) {
    return out << c.text;
}

class RecorderScriptError : public testing::TestWithParam<BadScript> {};

TEST_P(RecorderScriptError, NamesTheLineAndWhatIsWrong) {
    const BadScript& c = GetParam();
    try {
        Parse(c.text);
        // FAIL leaves the test at once, which loses nothing, as each script is a test of its own.
        FAIL() << "accepted";
    } catch (const ScriptError& error) {
        EXPECT_EQ(error.Line(), c.line);
        // Only a part of the message is compared, so the words around it are free to change.
        EXPECT_THAT(error.what(), testing::HasSubstr(c.fragment));
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, RecorderScriptError,
    testing::Values(
        // Unknown actions; keywords are case-sensitive.
        BadScript{"clik Fade1", 1, "unknown action 'clik'"},
        BadScript{"Click Fade1", 1, "unknown action 'Click'"},
        BadScript{"click#Fade1", 1, "unknown action 'click#Fade1'"},
        // Unknown buttons: names are component names, case-sensitive.
        BadScript{"click fade1", 1, "unknown button 'fade1'"},
        BadScript{"click Panel1", 1, "unknown button 'Panel1'"},
        // The caption for the name: the name meant, and every name there is.
        BadScript{"click fade2", 1, "unknown button 'fade2' (names are case-sensitive: 'Fade2')"},
        BadScript{"click Fade4", 1,
                  "'Fade4'; the buttons are Fade1, Fade2, Fade3, Rotate, Distort, Distort2, Ink, "
                  "Water, Rain, PlayWater, Reset"},
        BadScript{"click", 1, "missing button name"},
        // Missing numbers.
        BadScript{"down 5", 1, "missing number"}, BadScript{"move", 1, "missing number"},
        BadScript{"resize 10", 1, "missing number"}, BadScript{"frames", 1, "missing number"},
        // Numbers that are not 32-bit integers.
        BadScript{"move 1.5 2", 1, "X '1.5' is not an integer"},
        BadScript{"down 3 0x10", 1, "Y '0x10' is not an integer"},
        BadScript{"down 1e3 2", 1, "'1e3' is not an integer"},
        BadScript{"resize 10 +-3", 1, "'+-3' is not an integer"},
        BadScript{"resize - 3", 1, "'-' is not an integer"},
        BadScript{"frames ten", 1, "'ten' is not an integer"},
        BadScript{"move 2147483648 0", 1, "'2147483648' does not fit in 32 bits"},
        BadScript{"move 0 -2147483649", 1, "'-2147483649' does not fit in 32 bits"},
        BadScript{"frames 99999999999999999999999", 1, "does not fit in 32 bits"},
        // A negative wait.
        BadScript{"frames -1", 1, "negative count '-1'"},
        // Display sizes below 0 or beyond the largest display.
        BadScript{"resize -5 10", 1, "W '-5' is below 0"},
        BadScript{"resize 10 -1", 1, "H '-1' is below 0"},
        BadScript{"resize 16385 10", 1, "W '16385' is more than 16384"},
        BadScript{"resize 276 100000", 1, "H '100000' is more than 16384"},
        BadScript{"click Reset\nresize 100000 100000\nclick Reset", 2, "is more than 16384"},
        // Extra words, a trailing comment included.
        BadScript{"close now", 1, "extra words after 'close': 'now'"},
        BadScript{"click Reset Reset", 1, "extra words"},
        BadScript{"click Fade2 # start", 1, "extra words"},
        BadScript{"frames 3 4", 1, "extra words"}, BadScript{"down 1 2 3", 1, "extra words"},
        BadScript{"resize 1 2 x", 1, "extra words"},
        // The line counts blank and comment lines, CRLF ones too; the
        // first bad line is the one reported.
        BadScript{"# a comment\n\nclick Reset\n  frames x\nbogus", 4, "'x' is not an integer"},
        BadScript{"click Reset\r\n\r\n#\r\nclick Nope\r\n", 4, "unknown button 'Nope'"},
        BadScript{"\n\n\n\n\n\n\n\n\nfoo", 10, "unknown action 'foo'"}));

TEST(RecorderScript, ReadsEveryActionWithItsLine) {
    const std::string text =
        "# record a fade\n"
        "   # an indented comment\n"
        "\n"
        "click Fade2\r\n"
        "\tframes   10 \n"
        "down -2147483648 +2147483647\n"
        "move 0 -0\n"
        "resize 16384 0\n"
        "frames 0\n"
        "close";  // no newline at the end
    const std::vector<ScriptAction> expected = {
        Action(ScriptActionKind::Click, 4, 0, 0, "Fade2"),
        Action(ScriptActionKind::Frames, 5, 10),
        Action(ScriptActionKind::Down, 6, INT32_MIN, INT32_MAX),
        Action(ScriptActionKind::Move, 7, 0, 0),
        Action(ScriptActionKind::Resize, 8, 16384, 0),
        Action(ScriptActionKind::Frames, 9, 0),
        Action(ScriptActionKind::Close, 10),
    };
    EXPECT_EQ(Parse(text), expected);
}

TEST(RecorderScript, EveryButtonOfTheListCanBeClicked) {
    for (const std::string_view name : Buttons) {
        const std::vector<ScriptAction> actions = Parse("click " + std::string(name));
        // Must stop the test on a wrong count, since the next line reads element 0.
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(actions[0].button, name);
    }
}

TEST(RecorderScript, EmptyAndCommentOnlyScriptsHaveNoActions) {
    // In the last text the line of spaces and a tab counts as blank, and #click Reset is a comment
    // though no space follows the #.
    for (const char* text : {"", "\n\n", "# nothing\n   \t\n#click Reset"}) {
        EXPECT_TRUE(Parse(text).empty()) << text;
    }
}

}  // namespace
