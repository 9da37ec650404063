#pragma once
// One frame of a turning effect as both forms of the drawing step see it: the
// frame's shared values, and the turn of one pixel.

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/ColourPlanes.h"
#include "effects/DarkenPixel.h"
#include "effects/TurnRule.h"

// Everything a frame's pixels share.
struct TurnFrame {
    int32_t width;
    int32_t height;
    int32_t cx;
    int32_t cy;
    uint8_t decayStep;
    // "rotate": the one k of the frame; the swirls: nullptr and k per pixel.
    int32_t sameAngleIndex;
    // "distort2": tau at y x width + x; nullptr for the other rules.
    const double* factors;
    double frameTurn;  // 8i
    // "distort": the ring j of each pixel at y x width + x, and the frame's k
    // of each ring; nullptr for the other rules.
    const uint16_t* rings;
    const int32_t* ringAngleIndex;
    // Picture row r begins (height - 1 - r) x stride bytes after the block
    // start; a colour frame's planes are laid out alike.
    const uint8_t* pictureBlock;
    std::ptrdiff_t stride;
    // The picture's TDIB::Generation: a copy of its pixels made for one frame
    // serves the next while it stands.
    uint64_t pictureGeneration;
};

// The block starts of a colour picture's planes, red, green, blue.
using PlaneBlocks = std::array<const uint8_t*, ChannelCount>;
// The planes' generations, in the same order (PlaneGenerations).
using PlaneGenerationSet = std::array<uint64_t, ChannelCount>;

inline int32_t AngleIndexAt(const TurnFrame& f, int32_t x, int32_t y) {
    if (f.factors != nullptr) {
        return SwirlAngleIndex(f.frameTurn, f.factors[y * f.width + x]);
    }
    return f.rings != nullptr ? f.ringAngleIndex[f.rings[y * f.width + x]] : f.sameAngleIndex;
}

// Where pixel (x, y) takes its value from: the offset of the picture pixel
// from the block start, or -1 when the turn leaves the picture and the pixel
// decays. It depends on no pixel, so a colour frame works it out once for its
// three planes.
inline std::ptrdiff_t TurnedSourceOffset(const TurnFrame& f, int32_t x, int32_t y) {
    const TurnedSource source =
        TurnedSourceOf(AngleIndexAt(f, x, y), x - f.cx, y - f.cy, f.cx, f.cy);
    if (source.q >= 0 && source.q < f.width && source.r >= 0 && source.r < f.height) {
        return (f.height - 1 - source.r) * f.stride + source.q;
    }
    return -1;
}

// The new value of a pixel that held `old`, read from a block laid out as the
// frame's picture.
inline uint8_t TurnedPixel(const TurnFrame& f, const uint8_t* block, std::ptrdiff_t at,
                           uint8_t old) {
    return at >= 0 ? block[at] : DarkenPixel(old, f.decayStep);
}

inline uint8_t TurnedPixel(const TurnFrame& f, int32_t x, int32_t y, uint8_t old) {
    return TurnedPixel(f, f.pictureBlock, TurnedSourceOffset(f, x, y), old);
}
