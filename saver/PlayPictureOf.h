#pragma once
// A fitted picture as the effects take it.

#include <QImage>

#include "saver/EffectPlay.h"

// Grayscale8 becomes grey with the grey ramp, RGB32 three planes; a null
// image an empty picture (the stored one).
PlayPicture PlayPictureOf(const QImage& image);
