#pragma once
// The show: the effects one after another in the window, each for its cycle,
// until a signal, Escape, a close or the window's end.

#include <QImage>
#include <QSize>
#include <cstdint>

#include "saver/SaverOptions.h"

struct BuildVariant;
class PictureSource;
class SaverWindow;

// The size the effects play at in an area of this size.
QSize PlaySize(QSize area, int pixelSize);

// Plays the build's effects until the end (options' pixel size set), the first effect on first
// (from pictures, which gives the others); returns the program's exit status.
int RunSaver(const BuildVariant& build, const SaverOptions& options, uint32_t seed,
             SaverWindow& window, PictureSource& pictures, QImage first);
