#pragma once
// One frame of a turning effect as both forms of the drawing step see it: the
// frame's shared values, and the turn of one pixel.

#include <cstddef>
#include <cstdint>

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
    const double* factors;  // y x width + x
    double frameTurn;       // 8i
    // Picture row r begins (height - 1 - r) x stride bytes after the block start.
    const uint8_t* pictureBlock;
    std::ptrdiff_t stride;
};

inline int32_t AngleIndexAt(const TurnFrame& f, int32_t x, int32_t y) {
    return f.factors == nullptr ? f.sameAngleIndex
                                : SwirlAngleIndex(f.frameTurn, f.factors[y * f.width + x]);
}

inline uint8_t TurnedPixel(const TurnFrame& f, int32_t x, int32_t y, uint8_t old) {
    const TurnedSource source =
        TurnedSourceOf(AngleIndexAt(f, x, y), x - f.cx, y - f.cy, f.cx, f.cy);
    if (source.q >= 0 && source.q < f.width && source.r >= 0 && source.r < f.height) {
        return f.pictureBlock[(f.height - 1 - source.r) * f.stride + source.q];
    }
    return DarkenPixel(old, f.decayStep);
}
