#pragma once
// A build's stored picture as an image, for the programs that fit it to a
// size of their own or play another in its place.

#include <QImage>

struct BuildVariant;

// The build's stored picture, 8-bit grey (Format_Grayscale8: its palette is
// the grey ramp) at its own size.
QImage StoredPicture(const BuildVariant& build);
