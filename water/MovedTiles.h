#pragma once
// Which tiles of each page of the height field have moved: differ from what
// that page held two wave steps earlier, or might. A wave step may leave a
// tile as it is when no tile around it moved in the page it reads and the tile
// did not move in the page it writes: then every input of its cells is the
// input of the step two before, whose result the tile still holds. So
// everything that writes the field marks what it writes here, and the step
// over the moving tiles (PropagateRipplesWhereMoving) keeps the rest.

#include <cstdint>
#include <span>
#include <vector>

class MovedTiles {
public:
    // Tiles of Side x Side cells, from the field's first column and row; the
    // last tile of a column or a row may be narrower. Wider than the rule's
    // reach of 2 cells, so a cell's neighbours lie in its own tile or one
    // beside it.
    static constexpr int Side = 32;

    // A record for a field of this size, everything moved.
    void Fit(int columns, int rows);

    [[nodiscard]] int TileColumns() const { return tileColumns_; }
    [[nodiscard]] int TileRows() const { return tileRows_; }

    // Both pages wholly moved: a flag each, cheap enough for every writable
    // access to the field. Both, as a page's cells lead on to the other's.
    void MarkAllMoved() {
        wholly_[0] = wholly_[1] = true;
        whollySinceDrawn_[0] = whollySinceDrawn_[1] = true;
    }
    // The tiles holding cells x0..x1 x y0..y1 (inclusive, within the field)
    // moved. Writing the page the last step read, before the pages are
    // exchanged, makes the next step take both pages as wholly moved.
    void MarkCellsMoved(int page, int x0, int y0, int x1, int y1);

    [[nodiscard]] bool Moved(int page, int tileX, int tileY) const {
        return wholly_[page] || tiles_[page][Index(tileX, tileY)] != 0;
    }
    [[nodiscard]] int MovedCount(int page) const;

    // Consecutive tiles of one tile column that a step computes.
    struct Span {
        int tileX;
        int firstTileY;
        int lastTileY;
    };

    // A step that reads page `read` and overwrites page `written` by the rule
    // of the given reach: the spans of tiles it must compute, the rest to be
    // left as they are. The record of page `written` then says still for
    // every tile; the step marks each computed tile in which a cell changed
    // (SetMoved). A step that does not follow the last one - the pages not
    // exchanged since, the page it writes written in between, or another
    // rule - finds both pages wholly moved.
    std::span<const Span> BeginStep(int read, int written, int reach);
    void SetMoved(int page, int tileX, int tileY) {
        tiles_[page][Index(tileX, tileY)] = 1;
        sinceDrawn_[page][Index(tileX, tileY)] = 1;
    }

    // Apart from the steps' record: the tiles of a page written in any way
    // since the water was last drawn from that page, so that the drawing can
    // keep what it found of the tiles that stayed.
    [[nodiscard]] bool MovedSinceDrawn(int page, int tileX, int tileY) const {
        return whollySinceDrawn_[page] || sinceDrawn_[page][Index(tileX, tileY)] != 0;
    }
    void NoteDrawn(int page);

private:
    [[nodiscard]] std::size_t Index(int tileX, int tileY) const {
        return static_cast<std::size_t>(tileX) * tileRows_ + tileY;
    }
    // Writes the wholly-moved flag out into the page's tiles.
    void Spread(int page);

    int tileColumns_ = 0;
    int tileRows_ = 0;
    bool wholly_[2] = {true, true};
    std::vector<uint8_t> tiles_[2];  // [tile column][tile row], 1 where moved
    bool whollySinceDrawn_[2] = {true, true};
    std::vector<uint8_t> sinceDrawn_[2];
    // The last step's page read and reach; none before the first.
    int lastRead_ = -1;
    int lastReach_ = -1;
    std::vector<uint8_t> active_;
    std::vector<Span> spans_;
};
