#pragma once
// Plays a script on a running program as the recorder does, whatever shows
// the window: the actions become the user's input, each handed to the host
// when the script's timing says so, counted in returns of PresentFrame and
// in the main loop's idle moments.

#include <cstdint>
#include <vector>

#include "app/script/RecorderScript.h"
#include "app/script/ScriptCursor.h"

class ScriptPlayer {
public:
    // What the player needs of the program that plays the script.
    class Host {
    public:
        virtual ~Host() = default;
        // Queues the action as the user's input: it is handled at the
        // program's next message processing, in the order given.
        virtual void Post(const ScriptAction& action) = 0;
        // A handler runs, or input waits to be handled.
        virtual bool Busy() const = 0;
        virtual bool Terminated() const = 0;
        // A water scene runs: nothing but a close ends it.
        virtual bool WaterSceneRunning() const = 0;
        // Told once when the script has been played while a water scene runs
        // on: the run goes on until the limit of returns of PresentFrame.
        virtual void ScriptEndedInWaterScene(int64_t maxPresentCalls) = 0;
    };

    // After every maxPresentCalls returns of PresentFrame the window is
    // closed and the rest of the script dropped (0: never).
    ScriptPlayer(std::vector<ScriptAction> actions, int64_t maxPresentCalls, Host& host);

    // Once the window is shown, before the main loop runs.
    void Start() { cursor_.Start(); }
    // After every PresentFrame that returns, shown or not.
    void PresentFrameReturned();
    // Drops the rest of the script and closes the window.
    void Abort() { cursor_.Abort(); }
    // Whenever the main loop has nothing to do; only its own idleness counts,
    // not an effect's message processing. True once the script has been
    // played to its end and the program is idle: the run is over.
    bool Idle();

    int64_t PresentCalls() const { return cursor_.PresentCalls(); }

private:
    Host& host_;
    ScriptCursor cursor_;
    int64_t maxPresentCalls_;
    bool toldEndless_ = false;
};
