#pragma once
// The turning effects' drawing step in its plain form: the angle rule asked
// afresh for every pixel, the turn of TurnedSourceOf, one pixel at a time.

#include <cstddef>
#include <cstdint>

#include "app/LookupTables.h"
#include "effects/DarkenPixel.h"
#include "effects/TurnedFrame.h"
#include "platform/TDIB.h"

namespace Reference {

// angleIndexAt(x, y) yields k for pixel (x, y), before the AND 511; decayStep
// is 4 or 2. W, H and the centre come from the picture.
template <typename AngleIndexAt>
void DrawTurnedFrame(const TDIB& picture, TDIB& target, AngleIndexAt&& angleIndexAt,
                     uint8_t decayStep) {
    RequireTurnableImages(picture, target);
    const int32_t width = picture.Width();
    const int32_t height = picture.Height();
    const int32_t cx = width / 2;
    const int32_t cy = height / 2;
    const uint8_t* pictureBlock = picture.ScanLine(height - 1);
    const auto stride = static_cast<std::ptrdiff_t>(picture.WidthBytes());
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = target.ScanLine(y);
        const int32_t dy = y - cy;
        for (int32_t x = 0; x < width; ++x) {
            const int32_t k = static_cast<int32_t>(angleIndexAt(x, y)) & AngleMask;
            const TurnedSource source = TurnedSourceOf(k, x - cx, dy, cx, cy);
            if (source.q >= 0 && source.q < width && source.r >= 0 && source.r < height) {
                row[x] = pictureBlock[(height - 1 - source.r) * stride + source.q];
            } else {
                row[x] = DarkenPixel(row[x], decayStep);
            }
        }
    }
}

}  // namespace Reference
