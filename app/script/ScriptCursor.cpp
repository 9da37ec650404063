/*
 * Hands the script's actions to emit_ in order up to a wait, which returning frames count down or
 * idleness cuts short; either way Advance resumes at next_.
 */
#include "app/script/ScriptCursor.h"

#include <utility>

ScriptCursor::ScriptCursor(std::vector<ScriptAction> actions, int64_t maxPresentCalls, Emit emit)
    : actions_(std::move(actions)), maxPresentCalls_(maxPresentCalls), emit_(std::move(emit)) {}

void ScriptCursor::Start() {
    Advance();
}

void ScriptCursor::Advance() {
    while (next_ < actions_.size()) {
        const ScriptAction& action = actions_[next_++];
        if (action.kind == ScriptActionKind::Frames) {
            // "frames 0" does not wait.
            if (action.first > 0) {
                waitLeft_ = action.first;
                return;
            }
            continue;
        }
        emit_(action);
    }
}

void ScriptCursor::PresentFrameReturned() {
    ++presentCalls_;
    // Testing for 0 first also avoids a modulo by zero. A limit of 100 closes at calls 100, 200
    // and so on, even after the script was dropped.
    if (maxPresentCalls_ > 0 && presentCalls_ % maxPresentCalls_ == 0) {
        DropRestAndClose();
        return;
    }
    // With "frames 2" the first return leaves 1 and the second reaches 0 and resumes.
    if (waitLeft_ > 0 && --waitLeft_ == 0) {
        Advance();
    }
}

void ScriptCursor::Idle() {
    if (waitLeft_ == 0) {
        return;
    }
    waitLeft_ = 0;
    Advance();
}

void ScriptCursor::Abort() {
    DropRestAndClose();
}

void ScriptCursor::DropRestAndClose() {
    dropped_ = true;
    // Set before emit_, so a callback that queries the cursor already finds it exhausted.
    next_ = actions_.size();
    waitLeft_ = 0;
    ScriptAction close;
    close.kind = ScriptActionKind::Close;
    emit_(close);
}
