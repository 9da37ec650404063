#pragma once
// The picture each build carries, as a packed bitmap: compiled in from
// app/resources/<build>/picture.dib when the program is built.

#include <cstddef>
#include <cstdint>

#include "core/PictureSize.h"

// Header, 256-entry colour table, then rows of one byte a pixel (276 is
// already a multiple of 4).
inline constexpr std::size_t StoredPictureBytes =
    40 + 256 * 4 + std::size_t{PictureWidth} * PictureHeight;

extern const uint8_t FirstBuildPicture[StoredPictureBytes];
extern const uint8_t SecondBuildPicture[StoredPictureBytes];
