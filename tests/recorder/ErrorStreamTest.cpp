// Standard error shared by the progress line and messages: a message never
// lands on the end of a progress line, and a progress line never on the end
// of an unfinished message.

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>
#include <string>
#include <vector>

#include "recorder/ErrorStream.h"
#include "recorder/QtMessagesOnTheirOwnLine.h"

namespace {

struct Step {
    bool progress;
    const char* text;
};

std::string Written(const std::vector<Step>& steps) {
    std::string written;
    ErrorStream errors([&](std::string_view text) { written += text; });
    for (const Step& step : steps) {
        if (step.progress) {
            errors.Progress(step.text);
        } else {
            errors.Message(step.text);
        }
    }
    return written;
}

TEST(ErrorStream, EachWriterStartsOnALineOfItsOwn) {
    struct Case {
        std::vector<Step> steps;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // The progress line is erased before the message, and redrawn after it.
        {{{true, "\r100 frames\x1b[K"}, {false, "Cannot create\n"}, {true, "\r200 frames\x1b[K"}},
         "\r100 frames\x1b[K\r\x1b[KCannot create\n\r200 frames\x1b[K"},
        // Only once: the second message follows the first.
        {{{true, "\r1\x1b[K"}, {false, "a\n"}, {false, "b\n"}}, "\r1\x1b[K\r\x1b[Ka\nb\n"},
        // A progress line that has ended leaves nothing to erase.
        {{{true, "\r1\x1b[K"}, {true, "\n"}, {false, "a\n"}}, "\r1\x1b[K\na\n"},
        // No progress line: messages as they are.
        {{{false, "a\n"}, {false, "b"}}, "a\nb"},
        // A message cut off mid-line (another program's output in pieces)
        // is not overdrawn by the progress line's return.
        {{{true, "\r1\x1b[K"}, {false, "ffmpeg: par"}, {false, "t\n"}, {true, "\r2\x1b[K"}},
         "\r1\x1b[K\r\x1b[Kffmpeg: part\n\r2\x1b[K"},
        {{{false, "ffmpeg: part"}, {true, "\r2\x1b[K"}}, "ffmpeg: part\n\r2\x1b[K"},
        // Nothing to say erases nothing.
        {{{true, "\r1\x1b[K"}, {false, ""}}, "\r1\x1b[K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.expected));
        EXPECT_EQ(Written(c.steps), c.expected);
    }
}

QString handedOn;

void Record(QtMsgType /*type*/, const QMessageLogContext& /*context*/, const QString& message) {
    handedOn += message;
}

TEST(ErrorStream, QtsMessagesEraseTheProgressLineAndArePrintedAsBefore) {
    const QtMessageHandler outer = qInstallMessageHandler(Record);
    std::string written;
    ErrorStream errors([&](std::string_view text) { written += text; });
    {
        const QtMessagesOnTheirOwnLine guard(errors);
        errors.Progress("\r1\x1b[K");
        qWarning("a warning");
    }
    qWarning("after");
    qInstallMessageHandler(outer);
    EXPECT_EQ(written, "\r1\x1b[K\r\x1b[K");
    EXPECT_EQ(handedOn, "a warningafter");
}

}  // namespace
