/*
 * Keeps a packed copy of the last frame's planes and works out which rectangles of the next one
 * must be sent. TakeWhole sets the copy's size and fills it, and has to come before the other
 * methods that use it. TakeSample refreshes only some rows, after which TakeChanges sends every
 * tile once. TakeChanges otherwise picks between the drawing's own account and a comparison, with
 * the planes' generations deciding whether the account fits the copy.
 */
#include "saver/ScreenRecord.h"

#include <algorithm>
#include <cstring>

namespace {

// Entries beyond the planes given stay 0, so whole arrays can be compared for a grey frame too.
std::array<uint64_t, ChannelCount> GenerationsOf(std::span<const TDIB> planes) {
    std::array<uint64_t, ChannelCount> generations{};
    for (std::size_t c = 0; c < planes.size(); ++c) {
        generations[c] = planes[c].Generation();
    }
    return generations;
}

}  // namespace

void ScreenRecord::TakeWhole(std::span<const TDIB> planes) {
    width_ = planes[0].Width();
    height_ = planes[0].Height();
    const auto width = static_cast<std::size_t>(width_);
    record_.resize(planes.size());
    for (std::size_t c = 0; c < planes.size(); ++c) {
        record_[c].resize(width * static_cast<std::size_t>(height_));
        // Copied row by row because the planes' rows have a step of their own, while the record's
        // are packed: at width 640, row 2 starts at byte 1280.
        for (int y = 0; y < height_; ++y) {
            std::memcpy(record_[c].data() + width * static_cast<std::size_t>(y),
                        planes[c].ScanLine(y), width);
        }
    }
    generations_ = GenerationsOf(planes);
    stale_.clear();
    complete_ = true;
}

void ScreenRecord::TakeSample(std::span<const TDIB> planes) {
    const auto width = static_cast<std::size_t>(width_);
    for (std::size_t c = 0; c < planes.size(); ++c) {
        // One row for each band of tiles: height 100 with tiles of 32 gives tops 0, 32, 64 and 96,
        // so four rows a plane. The rest of the record keeps older bytes.
        for (int top = 0; top < height_; top += tileSide_) {
            const int y = SampledRow(top, height_, tileSide_);
            std::memcpy(record_[c].data() + width * static_cast<std::size_t>(y),
                        planes[c].ScanLine(y), width);
        }
    }
    generations_ = GenerationsOf(planes);
    stale_.clear();
    complete_ = false;
}

bool ScreenRecord::Holds(int width, int height, std::size_t planes) const {
    return !record_.empty() && record_.size() == planes && width_ == width && height_ == height;
}

void ScreenRecord::PointAt(std::span<const TDIB> planes) {
    // The entries point into the caller's planes and are rebuilt for each call; they must not be
    // used after it.
    bytes_.clear();
    for (std::size_t c = 0; c < planes.size(); ++c) {
        bytes_.push_back({planes[c].ScanLine(0), planes[c].RowStep(), record_[c].data(), width_});
    }
}

bool ScreenRecord::MostlyChanged(std::span<const TDIB> planes) {
    PointAt(planes);
    return ::MostlyChanged(bytes_, width_, height_, tileSide_, tileSide_);
}

void ScreenRecord::TakeChanges(std::span<const TDIB> planes, const FrameChanges& drawn,
                               ChangedRegion& changed) {
    PointAt(planes);
    // Rounded up so partial tiles at the right and bottom count: 100 by 50 in tiles of 32 is 4
    // times 2, 8 tiles.
    const auto tiles = static_cast<std::size_t>((width_ + tileSide_ - 1) / tileSide_) *
                       static_cast<std::size_t>((height_ + tileSide_ - 1) / tileSide_);
    // Drawn over the frame the record holds, and not written since: only the
    // tiles drawn can differ.
    const std::array<uint64_t, ChannelCount> generations = GenerationsOf(planes);
    // Must be worked out before generations_ and complete_ are changed below: it asks about the
    // record as the last frame left it.
    const bool drawnOverShown =
        complete_ && static_cast<std::size_t>(drawn.planes) == planes.size() &&
        drawn.width == width_ && drawn.height == height_ && drawn.tileSide == tileSide_ &&
        drawn.written.size() == tiles && drawn.after == generations && drawn.before == generations_;
    generations_ = generations;
    if (stale_.size() != tiles) {
        stale_.assign(tiles, 0);
    }
    // Only the sample was taken of the last frame: every tile is taken anew.
    if (!complete_) {
        stale_.assign(tiles, 1);
        complete_ = true;
    }
    const auto take = [&](const std::vector<PixelRect>& rects) {
        for (const PixelRect& rect : rects) {
            changed.Add(rect);
        }
    };
    if (drawnOverShown && drawn.changesKnown && drawn.changed.size() == tiles) {
        // The drawing found its changes itself: the record is not read, and
        // left behind in the tiles drawn.
        for (std::size_t t = 0; t < tiles; ++t) {
            // Or-ed, since tiles left behind by earlier frames stay stale until recorded. The
            // search below looks for exactly 1, so the flags have to be 0 or 1.
            stale_[t] |= drawn.written[t];
        }
        take(JoinedChanges(drawn.changed, drawn.across, tileSide_));
        return;
    }
    // Tiles whose record was left behind go whole, and are recorded anew.
    if (std::find(stale_.begin(), stale_.end(), 1) != stale_.end()) {
        // Has to come before the comparison, which would otherwise read old bytes. If one frame's
        // account marked tile 5 and the next has none, tile 5 goes whole here and the comparison
        // then looks for other changes.
        take(RecordTiles(bytes_, width_, height_, tileSide_, tileSide_, stale_));
        std::fill(stale_.begin(), stale_.end(), 0);
    }
    const std::span<const uint8_t> mayDiffer =
        drawnOverShown ? std::span<const uint8_t>(drawn.written) : std::span<const uint8_t>();
    take(ChangedBlocks(bytes_, width_, height_, tileSide_, tileSide_, mayDiffer));
}
