#include "tools/record/ScriptRunner.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>

#include "app/StoredForm.h"
#include "app/TfrmVorlume.h"
#include "platform/ErrorBox.h"
#include "platform/TApplication.h"
#include "platform/TDXDraw.h"
#include "platform/VBlankClock.h"
#include "tools/record/ScriptCursor.h"

namespace {

// A real mouse event, so that the display's own translation to its pixels runs.
void SendMouse(TDXDraw* display, QEvent::Type type, int32_t x, int32_t y) {
    const QPointF local(x, y);
    const Qt::MouseButton button = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, local, display->mapToGlobal(local), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(display, &event);
}

// The window's size for a display area of width x height: the panel keeps its
// height below it. A side of zero or less leaves the display area without it.
void ResizeDisplay(TfrmVorlume& form, int32_t width, int32_t height) {
    const auto side = [](int64_t wanted) {
        return static_cast<int>(std::clamp<int64_t>(wanted, 0, QWIDGETSIZE_MAX));
    };
    form.resize(side(width), side(int64_t{height} + StoredForm::PanelHeight));
}

void Perform(TfrmVorlume& form, const ScriptAction& action) {
    switch (action.kind) {
        case ScriptActionKind::Click:
            form.ButtonNamed(QString::fromStdString(action.button))->click();
            break;
        case ScriptActionKind::Down:
            SendMouse(form.DXDraw1, QEvent::MouseButtonPress, action.first, action.second);
            break;
        case ScriptActionKind::Move:
            SendMouse(form.DXDraw1, QEvent::MouseMove, action.first, action.second);
            break;
        case ScriptActionKind::Resize:
            ResizeDisplay(form, action.first, action.second);
            break;
        case ScriptActionKind::Close:
            form.close();
            break;
        case ScriptActionKind::Frames:
            break;
    }
}

// The error box becomes one line on standard error; the run goes on as after
// a dismissed box.
void PrintError(const QString& message) {
    QString line = message;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace

int RunScript(std::vector<ScriptAction> actions, const ScriptRunSettings& settings,
              const ShownFrameSink& onShown) {
    SetVBlankPacing(settings.show);
    SetErrorSink(PrintError);

    TApplication application;
    TfrmVorlume form;
    application.SetMainForm(&form);

    ScriptCursor cursor(std::move(actions), settings.maxPresentCalls,
                        [&](const ScriptAction& action) {
                            application.PostInput([&form, action] { Perform(form, action); });
                        });
    bool recording = true;
    form.DXDraw1->OnFlip = [&](const QImage& shown) {
        if (recording && !onShown(shown)) {
            recording = false;
            cursor.Abort();
        }
    };
    form.OnPresentFrameReturned = [&] { cursor.PresentFrameReturned(); };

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
