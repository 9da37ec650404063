#pragma once
// Reads a packed device-independent bitmap: a Windows bitmap without its file
// header, as the program stores its picture.

#include <cstddef>
#include <cstdint>

#include "core/TDIB.h"

// Accepts a BITMAPINFOHEADER (or a longer header that starts with one) of an
// uncompressed 8-bit image with one plane, its colour table (0 colours used
// means 256) and its rows, bottom-up for a positive height and top-down for a
// negative one. The header's image-size field is ignored: the pixel block's
// size follows from the geometry. Bytes after the last row are ignored.
//
// On success the target has the bitmap's size, 8 bits per pixel, its pixels,
// and its colour table; palette entries the table does not give are the grey
// ramp. A truncated or inconsistent bitmap raises EDIBError saying what is
// wrong, and the target keeps what it had.
void LoadPackedDib(const uint8_t* data, std::size_t size, TDIB& target);
