#include "platform/TApplication.h"

#include <QApplication>
#include <QMetaObject>
#include <new>

#include "platform/ErrorBox.h"

TApplication* Application = nullptr;

TApplication::TApplication() {
    Application = this;
}

TApplication::~TApplication() {
    if (Application == this) {
        Application = nullptr;
    }
}

void TApplication::ProcessMessages() {
    // Queued input first, one item at a time (an item may run a whole nested
    // effect, which continues this same queue), then whatever the window
    // system has waiting, until neither has anything left.
    do {
        DeliverQueuedInput();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    } while (!inputs_.empty() && !(terminated_ && handlerDepth_ == 0));
}

void TApplication::DeliverQueuedInput() {
    while (!inputs_.empty()) {
        if (terminated_ && handlerDepth_ == 0) {
            // A close handled by the main loop ends the program: the rest is dropped.
            inputs_.clear();
            return;
        }
        Input input = std::move(inputs_.front());
        inputs_.pop_front();
        input();
    }
}

void TApplication::PostInput(Input input) {
    inputs_.push_back(std::move(input));
    if (!drainScheduled_) {
        // Wakes the main loop when no handler is running to process it.
        drainScheduled_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                drainScheduled_ = false;
                if (handlerDepth_ == 0) {
                    ProcessMessages();
                }
            },
            Qt::QueuedConnection);
    }
}

void TApplication::RunHandler(const std::function<void()>& handler) {
    ++handlerDepth_;
    try {
        handler();
    } catch (const std::bad_alloc&) {
        ShowError(QStringLiteral("Out of memory"));
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowError(QStringLiteral("Unknown error"));
    }
    --handlerDepth_;
    ExitIfIdleAndTerminated();
}

void TApplication::ShowError(const QString& message) {
    ShowErrorBox(mainForm_, message);
}

void TApplication::Terminate() {
    terminated_ = true;
    ExitIfIdleAndTerminated();
}

void TApplication::ExitIfIdleAndTerminated() const {
    if (terminated_ && handlerDepth_ == 0) {
        QCoreApplication::exit(0);
    }
}

int TApplication::Run() const {
    if (terminated_) {
        return 0;
    }
    return QApplication::exec();
}
