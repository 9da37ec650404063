// When the recorder hands a script's actions on: all up to a wait at once,
// the rest after that many returns of PresentFrame, or when the program idles.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/script/RecorderScript.h"
#include "app/script/ScriptCursor.h"

namespace {

// Drives a ScriptCursor by hand and checks which actions it hands on, and when. CursorLog parses a
// script against these names and gives the cursor a callback that notes each action with the
// number of presents so far. A test calls Start first, then Presents, Idle or Abort in place of a
// running program, and compares the log. Actions are handed on inside those calls, so the log can
// be read as soon as they return.
constexpr std::array<std::string_view, 3> Buttons = {"Fade1", "Fade2", "Reset"};

// Records each action handed on as "<calls so far>:<keyword or button>".
class CursorLog {
public:
    // The callback keeps this pointer, so a CursorLog must stay where it was made. It also writes
    // to log_, which is constructed after cursor_, so no action may be handed on before Start.
    CursorLog(std::string_view script, int64_t maxPresentCalls = 100000)
        : cursor_(ParseRecorderScript(script, Buttons), maxPresentCalls,
                  [this](const ScriptAction& action) { Note(action); }) {}

    ScriptCursor& Cursor() { return cursor_; }
    void Presents(int count) {
        for (int i = 0; i < count; ++i) cursor_.PresentFrameReturned();
    }
    const std::vector<std::string>& Log() const { return log_; }

private:
    void Note(const ScriptAction& action) {
        std::string what = action.kind == ScriptActionKind::Click   ? action.button
                           : action.kind == ScriptActionKind::Close ? "close"
                                                                    : "other";
        // The count is read during the callback, so the cursor must count a present before handing
        // on the actions it releases; otherwise Reset after three presents would be logged as 2.
        log_.push_back(std::to_string(cursor_.PresentCalls()) + ":" + what);
    }

    ScriptCursor cursor_;
    std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

TEST(ScriptCursor, ActionsUpToAWaitGoAtOnceTheRestAfterThatManyPresents) {
    CursorLog run("click Fade1\nclick Fade2\nframes 3\nclick Reset\nframes 2\nclose\n");
    run.Cursor().Start();
    EXPECT_EQ(run.Log(), (Log{"0:Fade1", "0:Fade2"}));
    EXPECT_TRUE(run.Cursor().Waiting());
    run.Presents(2);
    EXPECT_EQ(run.Log().size(), 2u);
    run.Presents(1);
    EXPECT_EQ(run.Log(), (Log{"0:Fade1", "0:Fade2", "3:Reset"}));
    // The second wait starts where the first ended, so close comes at 3 + 2 = 5.
    run.Presents(2);
    EXPECT_EQ(run.Log(), (Log{"0:Fade1", "0:Fade2", "3:Reset", "5:close"}));
    EXPECT_TRUE(run.Cursor().Exhausted());
}

TEST(ScriptCursor, FramesZeroDoesNotWait) {
    CursorLog run("click Fade1\nframes 0\nclick Reset\n");
    run.Cursor().Start();
    EXPECT_EQ(run.Log(), (Log{"0:Fade1", "0:Reset"}));
    EXPECT_TRUE(run.Cursor().Exhausted());
}

TEST(ScriptCursor, IdlingEndsAWaitAtOnceAndNothingElse) {
    CursorLog run("click Reset\nframes 1000\nclick Fade1\nframes 5\nclick Fade2\n");
    run.Cursor().Start();
    run.Presents(1);
    // Ends the wait of 1000 after a single present. Fade1 goes at 1, and the wait of 5 behind it
    // ends at 6.
    run.Cursor().Idle();
    EXPECT_EQ(run.Log(), (Log{"0:Reset", "1:Fade1"}));
    // The new wait counts from here: five more presents.
    run.Presents(4);
    EXPECT_EQ(run.Log().size(), 2u);
    run.Presents(1);
    EXPECT_EQ(run.Log(), (Log{"0:Reset", "1:Fade1", "6:Fade2"}));
    // With no action left, idling adds nothing to the log.
    run.Cursor().Idle();
    EXPECT_EQ(run.Log().size(), 3u);
}

TEST(ScriptCursor, EveryMaxPresentsACloseAndTheRestIsDropped) {
    CursorLog run("click Fade1\nframes 3\nclick Fade2\nframes 100\nclick Reset\n", 4);
    run.Cursor().Start();
    // The limit is 4. The third present releases Fade2, and the fourth reaches the limit during
    // the wait of 100, so close is handed on and Reset is dropped.
    run.Presents(4);
    EXPECT_EQ(run.Log(), (Log{"0:Fade1", "3:Fade2", "4:close"}));
    EXPECT_TRUE(run.Cursor().Exhausted());
    // A run that goes on unseen behind the close is closed again.
    run.Presents(8);
    EXPECT_EQ(run.Log(), (Log{"0:Fade1", "3:Fade2", "4:close", "8:close", "12:close"}));
}

TEST(ScriptCursor, AbortDropsTheRestAndCloses) {
    CursorLog run("click Fade1\nframes 3\nclick Fade2\n");
    run.Cursor().Start();
    run.Cursor().Abort();
    // Five presents would have outlasted the wait of 3, so the absence of Fade2 shows that it was
    // dropped, not just delayed.
    run.Presents(5);
    EXPECT_EQ(run.Log(), (Log{"0:Fade1", "0:close"}));
}

}  // namespace
