#pragma once
// Where each effect's picture comes from: the stored picture, a file, a
// random file of a folder (subfolders too), or the desktop as grabbed at the
// start; each fitted to the size the effects play at.

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "saver/SaverOptions.h"

class PictureSource {
public:
    // A missing file or folder, or a folder without files, throws
    // SaverUsageError. grabbed: the desktop, for --grab; stored: the build's
    // own picture, fitted like any other (null: played as it is).
    PictureSource(const SaverOptions& options, uint32_t seed, QImage grabbed, QImage stored = {});

    // The next effect's picture at size, Grayscale8 or RGB32; null for the
    // stored picture as it is. A file of a folder that is no picture by its
    // first bytes is dropped silently; one that is but cannot be read gets one
    // line on standard error and is not tried again; when none is left, or a
    // single file cannot be read at the start, SaverUsageError says so.
    QImage Next(QSize size);

private:
    QImage FromFolder(QSize size);

    SaverPicture kind_;
    QString path_;
    PictureFit fit_;
    bool folder_ = false;
    QStringList files_;
    std::mt19937 picks_;                // its own: the effects' random source stays theirs
    bool sawPicture_ = false;           // a file of the folder is a picture by its content
    bool found_ = false;                // a file of the folder could be read
    std::vector<std::string> skipped_;  // said once one could
    QImage grabbed_;
    QImage stored_;
    QImage last_;
};
