/*
 * Fills images with one value, or limits their bytes from above or below, for grey images and for
 * colour ones held as planes. The overloads without a CodeForm pass BestCodeForm to those with
 * one, which check the geometry and then leave the choice of byte loop to LowerBlock or
 * RaiseBlock. Those two check nothing themselves, so the geometry check has to come first.
 */
#include "effects/Fades.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "effects/FadesAvx2.h"
#include "effects/FadesWasm.h"
#include "effects/ImageChecks.h"

namespace {

constexpr const char* SourceRole = "picture";
constexpr const char* TargetRole = "working image";

// The whole block starts at the bottom row: one row-address lookup per image.
const uint8_t* BlockStart(const TDIB& image) {
    // Row Height - 1 has offset 0 in the block. An empty image would ask for row -1 and get an
    // EDIBError.
    return image.ScanLine(image.Height() - 1);
}
// Chosen for a writable image; its ScanLine also gives the target a new generation.
uint8_t* BlockStart(TDIB& image) {
    return image.ScanLine(image.Height() - 1);
}

void LowerBytes(const uint8_t* from, uint8_t* to, std::size_t count, uint8_t level) {
    // Byte k is read before it is written and no other byte is touched, so source and target may
    // be the same image.
    for (std::size_t k = 0; k < count; ++k) {
        to[k] = std::min(from[k], level);
    }
}

void RaiseBytes(const uint8_t* from, uint8_t* to, std::size_t count, uint8_t level) {
    for (std::size_t k = 0; k < count; ++k) {
        to[k] = std::max(from[k], level);
    }
}

// The byte loops of a checked pair of images in the given form.
void LowerBlock(const TDIB& source, TDIB& target, uint8_t level, CodeForm form) {
#if defined(__x86_64__)
    if (form == CodeForm::Avx2) {
        LowerBytesAvx2(BlockStart(source), BlockStart(target), source.Size(), level);
        return;
    }
#endif
#if defined(__wasm_simd128__)
    if (form == CodeForm::WasmSimd) {
        LowerBytesWasm(BlockStart(source), BlockStart(target), source.Size(), level);
        return;
    }
#endif
    // Also reached when the requested form has no branch in this build. One count serves both
    // images because equal geometry gives equal block sizes.
    LowerBytes(BlockStart(source), BlockStart(target), source.Size(), level);
}

void RaiseBlock(const TDIB& source, TDIB& target, uint8_t level, CodeForm form) {
#if defined(__x86_64__)
    if (form == CodeForm::Avx2) {
        RaiseBytesAvx2(BlockStart(source), BlockStart(target), source.Size(), level);
        return;
    }
#endif
#if defined(__wasm_simd128__)
    if (form == CodeForm::WasmSimd) {
        RaiseBytesWasm(BlockStart(source), BlockStart(target), source.Size(), level);
        return;
    }
#endif
    RaiseBytes(BlockStart(source), BlockStart(target), source.Size(), level);
}

}  // namespace

void FillImage(TDIB& image, uint8_t value) {
    // Comes before BlockStart so that the error names the image's role rather than a row out of
    // range.
    RequireImageNotEmpty(image, TargetRole);
    std::memset(BlockStart(image), value, image.Size());
}

// Level 100 turns 200 into 100 and leaves 30 alone; level 255 copies the source unchanged.
void LowerToLevel(const TDIB& source, TDIB& target, uint8_t level) {
    LowerToLevel(source, target, level, BestCodeForm());
}

// Level 100 turns 30 into 100 and leaves 200 alone; level 0 copies the source unchanged.
void RaiseToLevel(const TDIB& source, TDIB& target, uint8_t level) {
    RaiseToLevel(source, target, level, BestCodeForm());
}

void LowerToLevel(const TDIB& source, TDIB& target, uint8_t level, CodeForm form) {
    RequireSameGeometry(source, SourceRole, target, TargetRole);
    LowerBlock(source, target, level, form);
}

void RaiseToLevel(const TDIB& source, TDIB& target, uint8_t level, CodeForm form) {
    RequireSameGeometry(source, SourceRole, target, TargetRole);
    RaiseBlock(source, target, level, form);
}

// A plane at a time: each plane's block is one flat run, which the grey byte
// loops take as it is.

void FillImage(ColourPlanes& image, uint8_t value) {
    // Checks all the planes before the first memset, so a mismatched blue plane cannot leave red
    // already filled.
    RequireColourPicture(image, TargetRole);
    for (TDIB& plane : image.planes) {
        std::memset(BlockStart(plane), value, plane.Size());
    }
}

void LowerToLevel(const ColourPlanes& source, ColourPlanes& target, uint8_t level) {
    LowerToLevel(source, target, level, BestCodeForm());
}

void RaiseToLevel(const ColourPlanes& source, ColourPlanes& target, uint8_t level) {
    RaiseToLevel(source, target, level, BestCodeForm());
}

void LowerToLevel(const ColourPlanes& source, ColourPlanes& target, uint8_t level, CodeForm form) {
    RequireSameGeometry(source, SourceRole, target, TargetRole);
    // The check above ties each picture's planes to its red one and the two red planes to each
    // other, so every pair here matches in size.
    for (std::size_t c = 0; c < ChannelCount; ++c) {
        LowerBlock(source.planes[c], target.planes[c], level, form);
    }
}

void RaiseToLevel(const ColourPlanes& source, ColourPlanes& target, uint8_t level, CodeForm form) {
    RequireSameGeometry(source, SourceRole, target, TargetRole);
    for (std::size_t c = 0; c < ChannelCount; ++c) {
        RaiseBlock(source.planes[c], target.planes[c], level, form);
    }
}
