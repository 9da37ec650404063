#pragma once
// What the screen shows, as a display that sends only what changed keeps it:
// the last frame put, plane by plane as the effects made it (rows top first),
// with the generations its planes had then. Each new frame's changes are
// found against it, tile by tile; where the frame's drawing tells what it
// changed over the very frame the record holds, that account is taken instead
// and the record is left behind in the tiles drawn, to be taken whole at the
// next comparison. No Qt, no X.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/ChangedRegion.h"
#include "core/ColourPlanes.h"
#include "core/FrameChanges.h"
#include "core/TDIB.h"
#include "saver/ChangedBlocks.h"

class ScreenRecord {
public:
    // Frames compared in tiles of tileSide pixels a side from the top-left
    // corner; a drawing's account is taken when it is in the same tiles.
    explicit ScreenRecord(int tileSide) : tileSide_(tileSide) {}

    // The frame (a grey image's one plane, or red, green and blue) goes to
    // the screen whole: the record holds it from now on.
    void TakeWhole(std::span<const TDIB> planes);
    // The frame goes whole, as the ones before it did, and the next one most
    // likely will too: the record takes only the rows MostlyChanged reads
    // (of a frame of the size it holds), enough to judge the next frame, and
    // is not complete until the next TakeWhole.
    void TakeSample(std::span<const TDIB> planes);
    // Whether the record holds all of the last frame, as TakeChanges needs.
    [[nodiscard]] bool Complete() const { return complete_; }
    // Whether the record holds a frame of this size and number of planes:
    // only such a frame can go as its changes.
    [[nodiscard]] bool Holds(int width, int height, std::size_t planes) const;
    // Adds to `changed` every part of the frame, of a size and kind the
    // record holds, that the screen does not show yet (as ChangedBlocks
    // joins them), and takes it into the record. `drawn` is what the frame's
    // drawing says it changed (FrameChanges::Unknown() when nothing).
    void TakeChanges(std::span<const TDIB> planes, const FrameChanges& drawn,
                     ChangedRegion& changed);
    // Whether a frame the record holds differs from it in more than half of
    // its tiles (judged on a sample of its rows, as MostlyChanged judges):
    // better taken whole than compared.
    [[nodiscard]] bool MostlyChanged(std::span<const TDIB> planes);

private:
    // bytes_ as the frame's planes beside the record's.
    void PointAt(std::span<const TDIB> planes);

    int tileSide_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::vector<uint8_t>> record_;  // empty until a frame is taken
    std::array<uint64_t, ChannelCount> generations_{};
    bool complete_ = false;
    // Tiles in which the record was left behind because the drawing told
    // what changed.
    std::vector<uint8_t> stale_;
    std::vector<PlaneBytes> bytes_;  // kept from frame to frame for its memory
};
