#pragma once
// Qt's platform start looks into the user's runtime directory (for the file
// that marks a Flatpak sandbox) and, where XDG_RUNTIME_DIR is not set, as for
// root outside a login session, warns on every run and falls back to a shared
// folder in /tmp. The recorder keeps nothing there, so where the variable is
// not set it names an empty folder of the run's own for as long as it lasts.

#include <QTemporaryDir>
#include <optional>

class RuntimeDirectoryForRun {
public:
    RuntimeDirectoryForRun();
    ~RuntimeDirectoryForRun();
    RuntimeDirectoryForRun(const RuntimeDirectoryForRun&) = delete;
    RuntimeDirectoryForRun& operator=(const RuntimeDirectoryForRun&) = delete;
    RuntimeDirectoryForRun(RuntimeDirectoryForRun&&) = delete;
    RuntimeDirectoryForRun& operator=(RuntimeDirectoryForRun&&) = delete;

private:
    std::optional<QTemporaryDir> folder_;
};
