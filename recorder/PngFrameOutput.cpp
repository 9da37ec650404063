#include "recorder/PngFrameOutput.h"

#include <QDir>
#include <stdexcept>
#include <utility>

#include "recorder/ReplacingFile.h"

PngFrameOutput::PngFrameOutput(QString directory) : directory_(std::move(directory)) {
    if (!QDir().mkpath(directory_)) {
        throw std::runtime_error("cannot create the directory '" + directory_.toStdString() + "'");
    }
}

void PngFrameOutput::Add(const RecordedFrame& frame) {
    const GreyCanvas& canvas = frame.Canvas();
    const QString name = QStringLiteral("frame-%1.png").arg(frame.Index(), 6, 10, QLatin1Char('0'));
    const QImage image(canvas.pixels.data(), canvas.width, canvas.height, canvas.width,
                       QImage::Format_Grayscale8);
    // No flush to disk: for every frame it would cost more than the whole run.
    ReplacingFile file(QDir(directory_).filePath(name), ReplacingFile::Sync::No);
    if (!image.save(&file.Device(), "PNG")) {
        throw std::runtime_error("cannot write '" + file.Target().toStdString() +
                                 "': " + file.Device().errorString().toStdString());
    }
    file.Commit();
}
