#include "recorder/RuntimeDirectoryForRun.h"

#include <QDir>

RuntimeDirectoryForRun::RuntimeDirectoryForRun() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        return;
    }
    // Made private to the user, as a runtime directory must be.
    folder_.emplace(QDir::tempPath() + QStringLiteral("/vorlume-runtime-XXXXXX"));
    if (folder_->isValid()) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder_->path()));
    } else {
        folder_.reset();
    }
}

RuntimeDirectoryForRun::~RuntimeDirectoryForRun() {
    if (folder_) {
        qunsetenv("XDG_RUNTIME_DIR");
    }
}
