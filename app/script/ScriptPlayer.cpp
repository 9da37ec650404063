#include "app/script/ScriptPlayer.h"

#include <utility>

ScriptPlayer::ScriptPlayer(std::vector<ScriptAction> actions, int64_t maxPresentCalls, Host& host)
    : host_(host), cursor_(std::move(actions), maxPresentCalls, [this](const ScriptAction& action) {
          host_.Post(action);
      }) {}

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
