/*
 * Writes a file under a temporary name beside its target and renames it over the target in Commit,
 * so the target changes in one step or not at all. Errors in opening and committing go through
 * Fail, which removes the temporary file and throws. Without a Commit the destructor removes it.
 */
#include "recorder/ReplacingFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int NameAttempts = 100;

// ".<name>.<six letters>" beside the target: hidden, and on the same file
// system, so that the rename is atomic.
QString TemporaryNameFor(const QFileInfo& target) {
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i) {
        // The array's size counts its closing zero, so one is taken off: bounded(36) gives 0 to
        // 35.
        suffix += QLatin1Char(
            Letters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof Letters - 1))]);
    }
    return target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() +
                                         QStringLiteral(".") + suffix);
}

}  // namespace

ReplacingFile::ReplacingFile(const QString& target, Sync sync) : target_(target), sync_(sync) {
    const QFileInfo info(target);
    int descriptor = -1;
    for (int attempt = 0; attempt < NameAttempts && descriptor < 0; ++attempt) {
        temporary_ = TemporaryNameFor(info);
        // 0666 less the umask, as any new file; never anyone else's file.
        descriptor = open(QFile::encodeName(temporary_).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL reports a name already taken as EEXIST, and another is tried; other errors would
        // only repeat.
        if (descriptor < 0 && errno != EEXIST) {
            break;
        }
    }
    if (descriptor < 0) {
        // The reason is read first, before another call can change errno. The cleared name keeps
        // Fail from removing a file that was not made here.
        const std::string reason = std::strerror(errno);
        temporary_.clear();
        Fail(reason);
    }
    file_ = std::make_unique<DescriptorDevice>(descriptor);
}

ReplacingFile::~ReplacingFile() {
    if (!committed_ && !temporary_.isEmpty()) {
        file_.reset();
        QFile::remove(temporary_);
    }
}

void ReplacingFile::Fail(const std::string& reason) {
    if (!temporary_.isEmpty()) {
        file_.reset();
        QFile::remove(temporary_);
        temporary_.clear();
    }
    throw std::runtime_error("cannot write '" + target_.toStdString() + "': " + reason);
}

std::string ReplacingFile::WriteFailure() const {
    return file_->Failure().toStdString();
}

void ReplacingFile::Commit() {
    // The data goes to disk before the rename, so that after a crash the target's name does not
    // stand for unwritten data.
    if (sync_ == Sync::ToDisk && fdatasync(file_->Descriptor()) != 0) {
        Fail(std::strerror(errno));
    }
    // Closing can still report a failed write, so it comes before the rename, while the old target
    // is intact.
    if (!file_->CloseDescriptor()) {
        Fail(file_->Failure().toStdString());
    }
    if (std::rename(QFile::encodeName(temporary_).constData(),
                    QFile::encodeName(target_).constData()) != 0) {
        Fail(std::strerror(errno));
    }
    // From here the temporary name is gone, and the destructor must leave it alone.
    committed_ = true;
}
