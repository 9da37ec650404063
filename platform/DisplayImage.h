#pragma once
// The conversion of an 8-bit image into the form the display shows: top row
// first, each pixel value through the image's palette.

#include <QImage>
#include <array>
#include <cstdint>

#include "core/ColourPlanes.h"
#include "core/PixelRect.h"
#include "core/TDIB.h"

// Whether entry v of the palette is grey v (the reserved bytes aside): such
// an image is shown as Grayscale8.
bool IsGreyRamp(const TPalette& palette);

// Makes buffer the image as shown: the image's width and height, Grayscale8
// when the palette is the grey ramp (value v is grey v), otherwise Indexed8
// with the palette as its colour table. The image must not be empty. Reuses
// buffer's memory when it already has that size and format and is not shared.
// Returns false, with buffer null, when no memory can be had for it.
// With changed, also tells which pixels now differ from what the buffer held
// before: the whole of a new buffer and of an Indexed8 one (whose colours
// may have changed), otherwise the band of whole rows from the first to the
// last row whose pixels changed (empty when none did).
bool ConvertToDisplayImage(const TDIB& image, QImage& buffer, PixelRect* changed = nullptr);

// The same for colour planes, which become Format_RGB32 (0xFFRRGGBB): the
// band of changed rows as above, the whole of a new buffer.
bool ConvertToDisplayImage(const ColourPlanes& image, QImage& buffer, PixelRect* changed = nullptr);

// Makes screen the 32-bit form (Format_RGB32) of an image of
// ConvertToDisplayImage, for painting; an RGB32 one is shared as it is. Left to itself Qt converts
// the 8-bit image on every paint and spreads that over helper threads, whose wake-ups cost more
// than the conversion. Reuses screen's memory as ConvertToDisplayImage does. Returns false, with
// screen null, when no memory can be had for it.
bool ExpandForScreen(const QImage& shown, QImage& screen);

// The 32-bit colours (0xFFRRGGBB) of an Indexed8 image's colour table, black
// where the table has no entry.
std::array<uint32_t, 256> ScreenColours(const QImage& shown);
