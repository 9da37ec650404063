/*
 * Picks the picture for each effect and returns it fitted to the size asked for. The constructor
 * settles which source is in use, refuses one that cannot work, and lists a folder's files once;
 * Next then goes by that choice on each call. For a folder, Next hands over to FromFolder, which
 * draws at random and shortens the shared list as files turn out unusable. A source that can give
 * nothing ends in SaverUsageError, from the constructor or from a later call.
 */
#include "saver/PictureSource.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <cstdio>

#include "commandline/OptionMessages.h"
#include "picture/FitPicture.h"
#include "picture/UserPicture.h"

PictureSource::PictureSource(const SaverOptions& options, uint32_t seed, QImage grabbed,
                             QImage stored)
    : kind_(options.picture),
      path_(QString::fromStdString(options.picturePath)),
      fit_(options.fit),
      picks_(seed),
      grabbed_(std::move(grabbed)),
      stored_(std::move(stored)) {
    if (kind_ == SaverPicture::Grab && grabbed_.isNull()) {
        throw SaverUsageError("--grab: the desktop cannot be read");
    }
    // Only a file source has a path to check, so the other kinds stop here with the list empty.
    if (kind_ != SaverPicture::File) {
        return;
    }
    const QFileInfo info(path_);
    if (!info.exists()) {
        throw SaverUsageError("--picture " + Quoted(path_.toStdString()) +
                              ": no such file or folder");
    }
    folder_ = info.isDir();
    if (!folder_) {
        return;
    }
    QDirIterator entries(path_, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (entries.hasNext()) {
        files_.append(entries.next());
    }
    // The same seed picks the same files whatever order the system lists them in.
    files_.sort();
    if (files_.isEmpty()) {
        throw SaverUsageError("--picture " + Quoted(path_.toStdString()) +
                              ": the folder holds no files");
    }
}

QImage PictureSource::Next(QSize size) {
    switch (kind_) {
        case SaverPicture::Stored:
            // Null is passed on unfitted, as the sign to play the stored picture as it is.
            return stored_.isNull() ? QImage() : FitPicture(stored_, size, fit_);
        case SaverPicture::Grab:
            return FitPicture(grabbed_, size, fit_);
        case SaverPicture::File:
            break;
    }
    if (folder_) {
        return FromFolder(size);
    }
    try {
        // The file is read anew on each call, so a change to it shows with the next effect.
        last_ = LoadPictureFile(path_, size, fit_, PictureColours::Keep);
    } catch (const PictureError& error) {
        // Gone or spoilt since it was last read: it stays as it was.
        if (last_.isNull()) {
            throw SaverUsageError("--picture " + Quoted(path_.toStdString()) + ": " + error.what());
        }
        // The size may differ from the last call's, so the kept picture is fitted again.
        last_ = FitPicture(last_, size, fit_);
    }
    return last_;
}

QImage PictureSource::FromFolder(QSize size) {
    while (!files_.isEmpty()) {
        // Both bounds are included, hence the - 1; the loop's condition keeps it from going below
        // 0. The range is made anew each round because the list may have shrunk.
        std::uniform_int_distribution<qsizetype> pick(0, files_.size() - 1);
        const qsizetype i = pick(picks_);
        // Told apart by their first bytes, whatever their names say: a
        // folder of other files too (a whole /usr/share) says nothing of them.
        if (QImageReader::imageFormat(files_[i]).isEmpty()) {
            // Each failed round takes one file away, so the loop ends.
            files_.removeAt(i);
            continue;
        }
        sawPicture_ = true;
        try {
            QImage picture = LoadPictureFile(files_[i], size, fit_, PictureColours::Keep);
            for (const std::string& line : skipped_) {
                std::fputs(line.c_str(), stderr);
            }
            skipped_.clear();
            found_ = true;
            // The file stays in the list and may be drawn again for a later effect.
            return picture;
        } catch (const PictureError& error) {
            const std::string line = "vorlume-saver: skipping " + Quoted(files_[i].toStdString()) +
                                     ": " + error.what() + "\n";
            // A folder with nothing to show gets the one line below instead.
            if (found_) {
                std::fputs(line.c_str(), stderr);
            } else {
                skipped_.push_back(line);
            }
            files_.removeAt(i);
        }
    }
    // A later call can get here too, once files that used to load have all failed.
    throw SaverUsageError("--picture " + Quoted(path_.toStdString()) +
                          (sawPicture_ ? ": no picture in the folder can be read"
                                       : ": the folder holds no pictures"));
}
