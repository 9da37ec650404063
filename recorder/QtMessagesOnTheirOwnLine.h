#pragma once
// While it lives, every message Qt prints (warnings of its platform, its
// image decoders) first erases an open progress line, then is printed as Qt
// would.

#include <QtGlobal>

#include "recorder/ErrorStream.h"

class QtMessagesOnTheirOwnLine {
public:
    explicit QtMessagesOnTheirOwnLine(ErrorStream& errors);
    ~QtMessagesOnTheirOwnLine();
    QtMessagesOnTheirOwnLine(const QtMessagesOnTheirOwnLine&) = delete;
    QtMessagesOnTheirOwnLine& operator=(const QtMessagesOnTheirOwnLine&) = delete;

private:
    QtMessageHandler previous_;
};
