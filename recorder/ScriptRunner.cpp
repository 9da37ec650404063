#include "recorder/ScriptRunner.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

#include "app/TfrmVorlume.h"
#include "app/WindowRemote.h"
#include "app/script/ScriptCursor.h"
#include "platform/ErrorBox.h"
#include "platform/TApplication.h"
#include "platform/VBlankClock.h"

namespace {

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
        case ScriptActionKind::Frames:
            break;
    }
}

// The error box becomes one line on standard error; the run goes on as after
// a dismissed box.
std::string ErrorLine(const QString& message) {
    QString line = message;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.toLocal8Bit().toStdString() + "\n";
}

void PrintError(const std::string& line) {
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace

int RunScript(std::vector<ScriptAction> actions, const ScriptRunSettings& settings,
              const ShownFrameSink& onShown) {
    SetVBlankPacing(settings.show);
    const auto write = settings.writeError ? settings.writeError : PrintError;
    SetErrorSink([write](const QString& message) { write(ErrorLine(message)); });

    TApplication application;
    TfrmVorlume form(*settings.build);
    application.SetMainForm(&form);
    WindowRemote window(form);
    if (settings.picture != nullptr && !window.ReplacePicture(*settings.picture)) {
        throw std::logic_error("the picture is not fitted to the stored picture's size");
    }

    ScriptCursor cursor(std::move(actions), settings.maxPresentCalls,
                        [&](const ScriptAction& action) {
                            application.PostInput([&window, action] { Perform(window, action); });
                        });
    bool recording = true;
    window.OnFrameShown([&](const QImage& shown) {
        if (recording && !onShown(shown)) {
            recording = false;
            cursor.Abort();
        }
    });
    window.OnPresentFrameReturned([&] { cursor.PresentFrameReturned(); });

    form.show();
    cursor.Start();

    // Runs whenever the event loop has nothing else to do, also inside an
    // effect's message processing; only the main loop's idleness counts.
    QTimer idle;
    idle.setInterval(0);
    QObject::connect(&idle, &QTimer::timeout, [&] {
        if (application.HandlerDepth() != 0 || application.InputPending() ||
            application.Terminated()) {
            return;
        }
        if (cursor.Waiting()) {
            cursor.Idle();
        } else if (cursor.Exhausted()) {
            idle.stop();
            // A watched window stays until its viewer closes it.
            if (!settings.show) QCoreApplication::exit(0);
        }
    });
    idle.start();

    const int status = application.Run();
    SetErrorSink({});
    return status;
}
