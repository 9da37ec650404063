#pragma once
// The application's standard error box. Tests and tools replace it with a sink
// that records the message instead of waiting on a modal box.

#include <QString>
#include <functional>

class QWidget;

using ErrorSink = std::function<void(const QString& message)>;

// An empty sink restores the modal box.
void SetErrorSink(ErrorSink sink);
void ShowErrorBox(QWidget* parent, const QString& message);
