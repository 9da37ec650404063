/*
 * Plays a parsed recorder script on a form of its own and collects text, not pictures. The player
 * posts its actions as application input, message processing performs them on the form, and each
 * frame flipped to the display becomes one checksum line. The display and the host write through
 * references into the result that is returned at the end, so it has to be declared before them.
 */
#include "web/ScriptPlay.h"

#include <string>
#include <vector>

#include "app/StoredForm.h"
#include "app/TfrmVorlume.h"
#include "app/script/ScriptPlayer.h"
#include "web/ChecksumLine.h"
#include "web/PageYield.h"
#include "web/WebApplication.h"
#include "web/WindowActions.h"

namespace {

class ChecksumDisplay : public WebDisplay {
public:
    explicit ChecksumDisplay(std::string& lines) : lines_(lines) {}

protected:
    // Every frame's whole checksum, whatever changed.
    void Show(const ShownImage& image, const PixelRect& /*changed*/) override {
        // Counted up before use, so the first frame shown has index 1.
        lines_ += ChecksumLine(++frames_, image.width, image.height,
                               Crc32(image.pixels.data(), image.pixels.size())) +
                  "\n";
        // A single handler may show many frames before the main loop runs again, so the browser
        // gets its turn here too.
        YieldNowAndThen();
    }

private:
    std::string& lines_;
    int64_t frames_ = 0;
};

class QueuedActions : public ScriptPlayer::Host {
public:
    QueuedActions(WebApplication& application, TfrmVorlume& form, WebDisplay& display,
                  std::string& messages)
        : application_(application), form_(form), display_(display), messages_(messages) {}

    void Post(const ScriptAction& action) override {
        application_.Post([this, action] { PerformOnWindow(form_, display_, action); },
                          action.kind == ScriptActionKind::Click);
    }
    [[nodiscard]] bool Busy() const override {
        // Both parts are needed: a queued action may not have begun, and a running one is no
        // longer waited for by the queue alone.
        return application_.HandlerDepth() != 0 || application_.InputPending();
    }
    [[nodiscard]] bool Terminated() const override { return application_.Terminated(); }
    [[nodiscard]] bool WaterSceneRunning() const override { return form_.WaterSceneRunning(); }
    void ScriptEndedInWaterScene(int64_t maxPresentCalls) override {
        messages_ += "the script has ended with a water scene running: recording goes on to " +
                     std::to_string(maxPresentCalls) + " frames\n";
    }

private:
    WebApplication& application_;
    TfrmVorlume& form_;
    WebDisplay& display_;
    std::string& messages_;
};

}  // namespace

PlayedScript PlayScript(std::string_view script, const BuildVariant& build,
                        int64_t maxPresentCalls) {
    const std::vector<std::string_view> names = StoredForm::ListedButtonNames();
    // Parsed before the window exists, so a script that does not read throws without anything
    // having been set up.
    std::vector<ScriptAction> actions = ParseRecorderScript(script, names);

    PlayedScript played;
    // The fetch function is empty because this input comes from the player, not from outside.
    WebApplication application(
        {}, [&played](const std::string& line) { played.messages += line + "\n"; });
    TfrmVorlume form(build, application);
    ChecksumDisplay display(played.checksums);
    form.DXDraw1.Attach(&display);
    QueuedActions input(application, form, display, played.messages);
    ScriptPlayer player(std::move(actions), maxPresentCalls, input);
    form.OnPresentFrameReturned = [&player] { player.PresentFrameReturned(); };

    // The main loop: messages, then its idle moments, until the script is done.
    player.Start();
    while (!application.Terminated()) {
        application.ProcessMessages();
        // Asked after the queued input has been processed; true ends the play even though the
        // window has not closed.
        if (player.Idle()) {
            break;
        }
        YieldNowAndThen();
    }
    return played;
}
