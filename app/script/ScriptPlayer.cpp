#include "app/script/ScriptPlayer.h"

#include <utility>

ScriptPlayer::ScriptPlayer(std::vector<ScriptAction> actions, int64_t maxPresentCalls, Host& host)
    : host_(host),
      cursor_(std::move(actions), maxPresentCalls,
              [this](const ScriptAction& action) { host_.Post(action); }),
      maxPresentCalls_(maxPresentCalls) {}

void ScriptPlayer::PresentFrameReturned() {
    // Played to its end before this frame: the frame belongs to what runs on
    // after the script, not to an action the script has just handed on.
    const bool played = cursor_.Exhausted() && !cursor_.Dropped();
    cursor_.PresentFrameReturned();
    if (played && !toldEndless_ && maxPresentCalls_ > 0 && !host_.Terminated() &&
        host_.WaterSceneRunning()) {
        toldEndless_ = true;
        host_.ScriptEndedInWaterScene(maxPresentCalls_);
    }
}

bool ScriptPlayer::Idle() {
    if (host_.Busy() || host_.Terminated()) {
        return false;
    }
    if (cursor_.Waiting()) {
        // Nothing runs that could call PresentFrame: the wait ends now.
        cursor_.Idle();
        return false;
    }
    return cursor_.Exhausted();
}
