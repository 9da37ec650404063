#pragma once
// A file written under a temporary name beside its target and renamed over
// the target only when complete: an earlier file of that name stays as it
// was until then, and a file never committed leaves nothing behind.

#include <QString>
#include <memory>
#include <string>

#include "recorder/DescriptorDevice.h"

class ReplacingFile {
public:
    // Whether Commit waits for the bytes to reach the disk before renaming.
    enum class Sync { ToDisk, No };

    // Creates the temporary file, with the permissions any new file gets.
    // Throws std::runtime_error "cannot write '<target>': <reason>".
    ReplacingFile(const QString& target, Sync sync);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Where the bytes go; another process may write TemporaryPath() instead.
    QIODevice& Device() { return *file_; }
    QString TemporaryPath() const { return temporary_; }
    const QString& Target() const { return target_; }
    // Why writing to Device() failed, as the system says it; empty when it
    // has not failed.
    std::string WriteFailure() const;

    // Renames the complete file into place. Throws std::runtime_error as the
    // constructor does, and the temporary file is gone.
    void Commit();

private:
    [[noreturn]] void Fail(const std::string& reason);

    QString target_;
    QString temporary_;
    Sync sync_;
    std::unique_ptr<DescriptorDevice> file_;
    bool committed_ = false;
};
