// The wave step over the moving tiles: the choice of the form, and its plain
// form, the full step's rule over spans of tiles, each tile compared with what
// it held to tell whether it moved.

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "water/HeightField.h"
#include "water/MovedTiles.h"
#include "water/PropagateRipples.h"
#include "water/PropagateRipplesAvx2.h"
#include "water/PropagateRipplesRule.h"

namespace {

using RippleRule::Pages;
constexpr int Side = MovedTiles::Side;

// Column x of a span's tiles, rows y0..y1 (those the rule updates), then
// each tile whose cells changed marked moved.
template <typename Column>
void StepSpan(const Pages& pages, const MovedTiles::Span& span, int border, Column column) {
    const int x0 = std::max(span.tileX * Side, border);
    const int x1 = std::min(span.tileX * Side + Side - 1, pages.columns - 1 - border);
    const int y0 = std::max(span.firstTileY * Side, border);
    const int y1 = std::min(span.lastTileY * Side + Side - 1, pages.rows - 1 - border);
    if (x0 > x1 || y0 > y1) {
        return;  // only cells of the outer rings, which no step changes
    }
    std::vector<uint8_t> moved(static_cast<std::size_t>(span.lastTileY - span.firstTileY) + 1, 0);
    std::vector<int16_t> before(static_cast<std::size_t>(y1 - y0) + 1);
    for (int x = x0; x <= x1; ++x) {
        int16_t* next = pages.Next(x);
        std::copy(next + y0, next + y1 + 1, before.begin());
        column(pages, x, y0, y1);
        for (int tileY = span.firstTileY; tileY <= span.lastTileY; ++tileY) {
            const int first = std::max(tileY * Side, y0);
            const int last = std::min(tileY * Side + Side - 1, y1);
            if (first <= last &&
                !std::equal(next + first, next + last + 1, before.data() + (first - y0))) {
                moved[static_cast<std::size_t>(tileY - span.firstTileY)] = 1;
            }
        }
    }
    for (int tileY = span.firstTileY; tileY <= span.lastTileY; ++tileY) {
        if (moved[static_cast<std::size_t>(tileY - span.firstTileY)] != 0) {
            HeightField.Moved().SetMoved(NextPage, span.tileX, tileY);
        }
    }
}

void StepSpansPlain(std::span<const MovedTiles::Span> spans, RippleNeighbourhood neighbourhood) {
    const Pages pages{std::as_const(HeightField).Cells(CurrentPage),
                      HeightField.UnmarkedCells(NextPage), HeightField.Columns(),
                      HeightField.Rows()};
    for (const MovedTiles::Span& span : spans) {
        if (neighbourhood == RippleNeighbourhood::Twelve) {
            StepSpan(pages, span, 2, RippleRule::TwelveColumn);
        } else {
            StepSpan(pages, span, 1, RippleRule::FourColumn);
        }
    }
}

}  // namespace

void PropagateRipplesWhereMoving(RippleNeighbourhood neighbourhood, CodeForm form) {
    // The full step marks both pages wholly moved, so a later step over the
    // moving tiles starts afresh.
    if (CurrentPage == NextPage || form == CodeForm::WasmSimd) {
        if (neighbourhood == RippleNeighbourhood::Twelve) {
            PropagateRipplesTwelve(form);
        } else {
            PropagateRipplesFour(form);
        }
        return;
    }
    const int reach = neighbourhood == RippleNeighbourhood::Twelve ? 2 : 1;
    const std::span<const MovedTiles::Span> spans =
        HeightField.Moved().BeginStep(CurrentPage, NextPage, reach);
#if defined(__x86_64__)
    if (form == CodeForm::Avx2) {
        const bool stepped = neighbourhood == RippleNeighbourhood::Twelve
                                 ? PropagateRipplesTwelveAvx2(spans)
                                 : PropagateRipplesFourAvx2(spans);
        if (stepped) {
            return;
        }
    }
#endif
    StepSpansPlain(spans, neighbourhood);
}
