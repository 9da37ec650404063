/*
 * Connects a script player to a real application and form, then runs the main loop until it ends.
 * The player posts actions through QueuedInput, which the application performs later on the
 * window; returned PresentFrame calls and an idle timer drive the player onward. Shown frames go
 * to the caller's sink, whose refusal aborts the player. The callbacks refer to locals of
 * RunScript, so these have to stay alive while the loop runs.
 */
#include "recorder/ScriptRunner.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/FreshStart.h"
#include "app/script/ScriptPlayer.h"
#include "platform/ErrorBox.h"
#include "platform/FormWindow.h"
#include "platform/TApplication.h"
#include "platform/VBlankClock.h"
#include "platform/WindowRemote.h"

namespace {

// Runs from the application's input queue, not at the moment the player posts the action.
void Perform(WindowRemote& window, const ScriptAction& action) {
    switch (action.kind) {
        case ScriptActionKind::Click:
            window.Click(QString::fromStdString(action.button));
            break;
        case ScriptActionKind::Down:
            window.MouseDown(action.first, action.second);
            break;
        case ScriptActionKind::Move:
            window.MouseMove(action.first, action.second);
            break;
        case ScriptActionKind::Resize:
            window.ResizeDisplay(action.first, action.second);
            break;
        case ScriptActionKind::Close:
            window.Close();
            break;
        // Gives the window no input.
        case ScriptActionKind::Frames:
            break;
    }
}

// The error box becomes one line on standard error; the run goes on as after
// a dismissed box.
std::string ErrorLine(const QString& message) {
    // The message is const, so a copy is edited: "a\nb" comes out as "a b" and one closing
    // newline.
    QString line = message;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.toLocal8Bit().toStdString() + "\n";
}

void PrintError(const std::string& line) {
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

// The script's actions become input in the application's queue, performed
// on the window as a user's would be.
class QueuedInput : public ScriptPlayer::Host {
public:
    QueuedInput(TApplication& application, WindowRemote& window,
                std::function<void(const std::string& line)> write)
        : application_(application), window_(window), write_(std::move(write)) {}
    // The action is copied into the closure because it is performed after Post has returned; this
    // object must still exist then.
    void Post(const ScriptAction& action) override {
        application_.PostInput([this, action] { Perform(window_, action); });
    }
    // Busy while a handler is still on the stack or posted input waits, so a handler that
    // processes messages inside itself counts as busy throughout.
    [[nodiscard]] bool Busy() const override {
        return application_.HandlerDepth() != 0 || application_.InputPending();
    }
    [[nodiscard]] bool Terminated() const override { return application_.Terminated(); }
    [[nodiscard]] bool WaterSceneRunning() const override { return window_.WaterSceneRunning(); }
    void ScriptEndedInWaterScene(int64_t maxPresentCalls) override {
        write_(
            "vorlume-record: the script has ended with a water scene running, which only a "
            "close ends: recording goes on to --max-frames (" +
            std::to_string(maxPresentCalls) +
            " frames); end the script with 'close' to "
            "stop sooner\n");
    }

private:
    TApplication& application_;
    WindowRemote& window_;
    std::function<void(const std::string& line)> write_;
};

}  // namespace

int RunScript(std::vector<ScriptAction> actions, const ScriptRunSettings& settings,
              const ShownFrameSink& onShown) {
    SetVBlankPacing(settings.show);
    // An empty writeError falls back to standard error. The error sink and QueuedInput each get
    // their own copy of the chosen function, so both kinds of message go to the same place.
    const auto write = settings.writeError ? settings.writeError : PrintError;
    SetErrorSink([write](const QString& message) { write(ErrorLine(message)); });

    // Comes before the application and form are constructed, so that whatever their construction
    // does follows the fresh start.
    StartFresh(settings.seed);
    TApplication application;
    FormWindow form(*settings.build, application);
    application.SetMainForm(&form);
    WindowRemote window(form);
    if (settings.picture != nullptr) {
        // Read before SetPicture, since afterwards the window holds the new picture and the
        // comparison below could not tell whether the display needs resizing.
        const QSize stored = window.PictureSize();
        if (!window.SetPicture(*settings.picture)) {
            throw std::logic_error("the picture is neither 8-bit grey nor RGB32");
        }
        if (settings.picture->size() != stored) {
            window.ResizeDisplay(settings.picture->width(), settings.picture->height());
        }
    }

    QueuedInput input(application, window, write);
    ScriptPlayer player(std::move(actions), settings.maxPresentCalls, input);
    // Cleared at the first frame the sink refuses: frames shown while the run is closing are then
    // no longer handed on, and Abort is called from here once at most.
    bool recording = true;
    window.OnFrameShown([&](const QImage& shown) {
        if (recording && !onShown(shown)) {
            recording = false;
            player.Abort();
        }
    });
    window.OnPresentFrameReturned([&] { player.PresentFrameReturned(); });

    // Qt needs this attribute before show(); set later, the window would already have been put on
    // a screen.
    if (settings.hidden) {
        form.setAttribute(Qt::WA_DontShowOnScreen);
    }
    // Both callbacks are in place by now, so frames shown from here on reach them, and the form is
    // shown before the player starts.
    form.show();
    player.Start();

    // Runs whenever the event loop has nothing else to do, also inside an
    // effect's message processing; only the main loop's idleness counts.
    QTimer idle;
    // A zero interval makes Qt fire the timer once the pending window system events have been
    // handled, so the player is polled without a fixed delay.
    idle.setInterval(0);
    QObject::connect(&idle, &QTimer::timeout, [&] {
        if (player.Idle()) {
            idle.stop();
            // A watched window stays until its viewer closes it.
            if (!settings.show) {
                // Makes the main loop return with status 0. The timer is stopped first in either
                // case, so a window left open does not keep polling a finished script.
                QCoreApplication::exit(0);
            }
        }
    });
    idle.start();

    const int status = application.Run();
    // Drops the sink and with it the copy of the caller's function, which may refer to things that
    // do not outlive this call.
    SetErrorSink({});
    return status;
}
