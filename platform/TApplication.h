#pragma once
// The application object: message processing without waiting, the boundary
// at which errors escaping a handler are shown, and termination once control
// is back in the main loop.

#include <QObject>
#include <deque>
#include <exception>
#include <functional>

#include "app/ApplicationPort.h"

class QWidget;

class TApplication : public QObject, public ApplicationPort {
    Q_OBJECT
public:
    using Input = std::function<void()>;

    TApplication();
    ~TApplication() override;

    // Handles every message waiting for the user-interface thread, each
    // handler running to its end, then returns; never waits for one to arrive.
    void ProcessMessages() override;

    // Queues input to be delivered in order by message processing (ours, or
    // the main loop's when no handler runs). Scripted input goes through here
    // so that its order is exact.
    void PostInput(Input input);
    bool InputPending() const { return !inputs_.empty(); }

    // Runs a bound event handler: errors that escape it are shown in the error
    // box, the handler's work ends there and the program goes on.
    void RunHandler(const std::function<void()>& handler);
    int HandlerDepth() const { return handlerDepth_; }

    // The main window was closed: the main loop ends once no handler runs.
    void Terminate() override;
    bool Terminated() const override { return terminated_; }

    // Runs the main message loop; returns the exit status.
    int Run() const;

    // The window errors are shown over.
    void SetMainForm(QWidget* form) { mainForm_ = form; }

private:
    void DeliverQueuedInput();
    void ExitIfIdleAndTerminated() const;
    void ShowError(const QString& message);

    std::deque<Input> inputs_;
    int handlerDepth_ = 0;
    bool terminated_ = false;
    bool drainScheduled_ = false;
    QWidget* mainForm_ = nullptr;
};

// The one application object of the program, as the window's handlers see it.
extern TApplication* Application;
