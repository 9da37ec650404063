#pragma once
// The water surface: two pages of 16-bit heights, [page][column][row], so the
// cells of one column are adjacent. One page holds the newest surface, the
// other the surface one step earlier. The field has one cell more than the
// picture it plays on each way; the window's is 277 x 186. The field keeps
// the record of its moved tiles (MovedTiles.h), which no writer can bypass:
// writable cells handed out mark both pages wholly moved, and only the
// writers that keep the record themselves take them unmarked.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/PictureSize.h"
#include "water/MovedTiles.h"

class HeightFieldPages {
public:
    // A page: [x] is column x, its rows adjacent.
    template <typename Cell>
    struct Page {
        Cell* cells;
        int rows;
        Cell* operator[](int x) const { return cells + static_cast<std::ptrdiff_t>(x) * rows; }
    };

    HeightFieldPages(int columns, int rows) { Resize(columns, rows); }

    // Makes the field this size; a field whose size changes starts still on
    // both pages, one of the same size keeps its heights. Sides of at least 1.
    // Either way both pages count as wholly moved.
    void Resize(int columns, int rows);
    // The field for a picture of this size: one cell more each way.
    void FitPicture(int pictureWidth, int pictureHeight) {
        Resize(pictureWidth + 1, pictureHeight + 1);
    }

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    std::size_t PageCells() const { return static_cast<std::size_t>(columns_) * rows_; }

    // Writable cells mark both pages wholly moved when they are handed out; a
    // caller that keeps them across a wave step must ask again before writing.
    Page<int16_t> operator[](int page) { return {Cells(page), rows_}; }
    Page<const int16_t> operator[](int page) const { return {Cells(page), rows_}; }
    // Both pages lie one after the other: page 1 starts PageCells() after page 0.
    int16_t* Cells(int page) {
        moved_.MarkAllMoved();
        return UnmarkedCells(page);
    }
    const int16_t* Cells(int page) const { return cells_.data() + page * PageCells(); }

    // Writable cells for a writer that marks what it writes in Moved() itself.
    Page<int16_t> Unmarked(int page) { return {UnmarkedCells(page), rows_}; }
    int16_t* UnmarkedCells(int page) { return cells_.data() + page * PageCells(); }
    MovedTiles& Moved() { return moved_; }
    const MovedTiles& Moved() const { return moved_; }

private:
    int columns_ = 0;
    int rows_ = 0;
    std::vector<int16_t> cells_;
    MovedTiles moved_;
};

// The program's one field, at the window's size until a scene sizes it for
// another picture.
extern HeightFieldPages HeightField;
extern uint8_t CurrentPage;
extern uint8_t NextPage;

// Heights and slopes are signed 16-bit and wrap modulo 2^16; they never saturate.
constexpr int16_t Wrap16(int32_t value) {
    return static_cast<int16_t>(value);
}

// Zeroes page CurrentPage and page NextPage; both count as wholly moved.
void ClearHeightField();

// Presses a disc of heights centred on (x, y) into page CurrentPage, replacing
// what was there; a disc whose bounding square would reach the outermost ring
// is refused whole. Marks the tiles its square touches moved.
void StampDrop(int32_t x, int32_t y, int32_t radius, int16_t strength);
