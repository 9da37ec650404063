#include "platform/ErrorBox.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {
ErrorSink& CurrentSink() {
    static ErrorSink sink;
    return sink;
}
}  // namespace

void SetErrorSink(ErrorSink sink) {
    CurrentSink() = std::move(sink);
}

void ShowErrorBox(QWidget* parent, const QString& message) {
    if (CurrentSink()) {
        CurrentSink()(message);
        return;
    }
    // Titled with the program file's name, as error boxes of desktop programs are.
    QMessageBox::critical(parent, QCoreApplication::applicationName(), message);
}
