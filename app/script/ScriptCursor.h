#pragma once
// Where the recorder stands in its script while the program runs. Actions up
// to the next wait are handed on at once; a wait for N frames ends after N
// further returns of PresentFrame, shown or not, or at once when the program
// is idle. No Qt: the timing can be checked on its own.

#include <cstdint>
#include <functional>
#include <vector>

#include "app/script/RecorderScript.h"

class ScriptCursor {
public:
    using Emit = std::function<void(const ScriptAction& action)>;

    // After every maxPresentCalls returns of PresentFrame a close is handed
    // on and the rest of the script is dropped, so that a script that never
    // ends a water scene still ends.
    ScriptCursor(std::vector<ScriptAction> actions, int64_t maxPresentCalls, Emit emit);

    // Once, after the window is shown and before the main loop runs.
    void Start();
    // After every PresentFrame that returns.
    void PresentFrameReturned();
    // The program is idle in its main loop: a wait ends at once.
    void Idle();
    // Drops the rest of the script and hands on a close.
    void Abort();

    bool Waiting() const { return waitLeft_ > 0; }
    bool Exhausted() const { return next_ == actions_.size() && waitLeft_ == 0; }
    int64_t PresentCalls() const { return presentCalls_; }
    // The rest of the script was dropped for a close: by the limit or an abort.
    bool Dropped() const { return dropped_; }

private:
    void Advance();
    void DropRestAndClose();

    std::vector<ScriptAction> actions_;
    std::size_t next_ = 0;
    int64_t waitLeft_ = 0;
    int64_t presentCalls_ = 0;
    bool dropped_ = false;
    int64_t maxPresentCalls_;
    Emit emit_;
};
