#pragma once
// What a drawing changed in an image, for a display that keeps what the
// screen shows: "the image whose planes now hold generations `after` differs
// from its content at generations `before` only in the tiles marked written".
// Whoever draws the frame fills it, in memory kept from frame to frame, and
// hands it on with the frame; a display that does not compare frames ignores
// it. No Qt.

#include <array>
#include <cstdint>
#include <vector>

#include "core/ColourPlanes.h"
#include "core/PixelRect.h"

struct FrameChanges {
    int planes = 0;  // 0: nothing is known
    std::array<uint64_t, ChannelCount> before{};
    std::array<uint64_t, ChannelCount> after{};
    int width = 0;  // the image's size
    int height = 0;
    // Tiles of tileSide pixels a side from the image's top-left corner,
    // `across` a row and `down` a column, the last ones cropped to the image.
    int tileSide = 0;
    int across = 0;
    int down = 0;
    std::vector<uint8_t> written;  // row of tiles by row, 1 where written
    // Where known, of each tile (as `written`): the smallest rectangle that
    // holds its pixels whose value changed; empty where none did.
    bool changesKnown = false;
    std::vector<PixelRect> changed;

    // Nothing known: what a frame drawn by anything else carries.
    static const FrameChanges& Unknown() {
        static const FrameChanges unknown;
        return unknown;
    }
};
