#include "recorder/QtMessagesOnTheirOwnLine.h"

#include <QString>

namespace {

// Qt's handler is a plain function: the one in force, and what it hands on to.
ErrorStream* stream = nullptr;
QtMessageHandler handOn = nullptr;

void ClearThenPrint(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (stream != nullptr) {
        stream->Clear();
    }
    if (handOn != nullptr) {
        handOn(type, context, message);
    }
}

}  // namespace

QtMessagesOnTheirOwnLine::QtMessagesOnTheirOwnLine(ErrorStream& errors) {
    stream = &errors;
    previous_ = qInstallMessageHandler(ClearThenPrint);
    handOn = previous_;
}

QtMessagesOnTheirOwnLine::~QtMessagesOnTheirOwnLine() {
    qInstallMessageHandler(previous_);
    stream = nullptr;
    handOn = nullptr;
}
