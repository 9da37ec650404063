#pragma once
// The fades: per-byte operations over an image's pixel block. Each treats the
// block as one flat run of WidthBytes x Height bytes, counted from the block's
// start (the bottom row); the padding bytes at the end of each row are
// processed exactly like pixel bytes.

#include <cstdint>

#include "core/CodeForm.h"
#include "core/ColourPlanes.h"
#include "core/TDIB.h"

// Every byte of the image's pixel block becomes value.
// EDIBError when the image is empty.
void FillImage(TDIB& image, uint8_t value);

// target byte k = min(source byte k, level), unsigned.
// EDIBError, before any byte is written, when either image is empty or they
// differ in width, height or bits per pixel. The messages call the source
// "the picture" and the target "the working image", their roles in the fades.
void LowerToLevel(const TDIB& source, TDIB& target, uint8_t level);

// target byte k = max(source byte k, level), unsigned. Errors as LowerToLevel.
void RaiseToLevel(const TDIB& source, TDIB& target, uint8_t level);

// The same in the given code form, which the processor must be able to run.
// (FillImage is one memset in every form.)
void LowerToLevel(const TDIB& source, TDIB& target, uint8_t level, CodeForm form);
void RaiseToLevel(const TDIB& source, TDIB& target, uint8_t level, CodeForm form);

// The colour forms: the grey rule on each plane, so that channel c of the
// result is exactly the grey fade of plane c. EDIBError, before any byte is
// written, when a picture is empty, its planes differ in size, or the
// picture and the working image differ (ImageChecks.h gives the messages).
void FillImage(ColourPlanes& image, uint8_t value);
void LowerToLevel(const ColourPlanes& source, ColourPlanes& target, uint8_t level);
void RaiseToLevel(const ColourPlanes& source, ColourPlanes& target, uint8_t level);
void LowerToLevel(const ColourPlanes& source, ColourPlanes& target, uint8_t level, CodeForm form);
void RaiseToLevel(const ColourPlanes& source, ColourPlanes& target, uint8_t level, CodeForm form);
