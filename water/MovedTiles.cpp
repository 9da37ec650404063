#include "water/MovedTiles.h"

#include <algorithm>

void MovedTiles::Fit(int columns, int rows) {
    tileColumns_ = (columns + Side - 1) / Side;
    tileRows_ = (rows + Side - 1) / Side;
    const std::size_t tiles = static_cast<std::size_t>(tileColumns_) * tileRows_;
    for (std::vector<uint8_t>& page : tiles_) {
        page.assign(tiles, 1);
    }
    for (std::vector<uint8_t>& page : sinceDrawn_) {
        page.assign(tiles, 1);
    }
    active_.assign(tiles, 0);
    MarkAllMoved();
}

void MovedTiles::MarkCellsMoved(int page, int x0, int y0, int x1, int y1) {
    // The page the last step read, written before the pages are exchanged: the
    // next step's record of this page will start from these heights, not from
    // those the last step read, so the step after it could not trust it.
    if (page == lastRead_) {
        lastRead_ = -1;
    }
    for (int tileX = x0 / Side; tileX <= x1 / Side; ++tileX) {
        for (int tileY = y0 / Side; tileY <= y1 / Side; ++tileY) {
            sinceDrawn_[page][Index(tileX, tileY)] = 1;
            if (!wholly_[page]) {
                tiles_[page][Index(tileX, tileY)] = 1;
            }
        }
    }
}

void MovedTiles::NoteDrawn(int page) {
    whollySinceDrawn_[page] = false;
    std::fill(sinceDrawn_[page].begin(), sinceDrawn_[page].end(), 0);
}

int MovedTiles::MovedCount(int page) const {
    if (wholly_[page]) {
        return tileColumns_ * tileRows_;
    }
    return static_cast<int>(std::count(tiles_[page].begin(), tiles_[page].end(), 1));
}

void MovedTiles::Spread(int page) {
    if (wholly_[page]) {
        std::fill(tiles_[page].begin(), tiles_[page].end(), 1);
        wholly_[page] = false;
    }
}

std::span<const MovedTiles::Span> MovedTiles::BeginStep(int read, int written, int reach) {
    // The pages exchanged since the last step: it wrote what this one reads.
    if (written != lastRead_ || reach != lastReach_) {
        MarkAllMoved();
    }
    lastRead_ = read;
    lastReach_ = reach;
    Spread(read);
    Spread(written);

    // A tile is computed when it moved in the page written or any tile around
    // it moved in the page read.
    const std::vector<uint8_t>& now = tiles_[read];
    const std::vector<uint8_t>& older = tiles_[written];
    for (int tileX = 0; tileX < tileColumns_; ++tileX) {
        for (int tileY = 0; tileY < tileRows_; ++tileY) {
            uint8_t moved = older[Index(tileX, tileY)];
            for (int x = std::max(tileX - 1, 0); x <= std::min(tileX + 1, tileColumns_ - 1); ++x) {
                for (int y = std::max(tileY - 1, 0); y <= std::min(tileY + 1, tileRows_ - 1); ++y) {
                    moved |= now[Index(x, y)];
                }
            }
            active_[Index(tileX, tileY)] = moved;
        }
    }
    std::fill(tiles_[written].begin(), tiles_[written].end(), 0);

    spans_.clear();
    for (int tileX = 0; tileX < tileColumns_; ++tileX) {
        for (int tileY = 0; tileY < tileRows_; ++tileY) {
            if (active_[Index(tileX, tileY)] == 0) {
                continue;
            }
            if (!spans_.empty() && spans_.back().tileX == tileX &&
                spans_.back().lastTileY == tileY - 1) {
                spans_.back().lastTileY = tileY;
            } else {
                spans_.push_back({tileX, tileY, tileY});
            }
        }
    }
    return spans_;
}
