#pragma once
// Where a frame changed: a few rectangles of its pixels, kept in memory that
// serves frame after frame. No Qt.

#include <span>
#include <vector>

#include "core/PixelRect.h"

class ChangedRegion {
public:
    // Nothing changed; the memory stays for the next frame.
    void Clear() {
        rects_.clear();
        pixels_ = 0;
    }
    // The rectangle changed too; an empty one changes nothing.
    void Add(const PixelRect& rect) {
        if (!rect.Empty()) {
            rects_.push_back(rect);
            pixels_ += rect.Pixels();
        }
    }

    [[nodiscard]] bool Empty() const { return rects_.empty(); }
    // In the order added; they may overlap.
    [[nodiscard]] std::span<const PixelRect> Rects() const { return rects_; }
    // The rectangles' pixels added up, overlaps counted twice.
    [[nodiscard]] long long Pixels() const { return pixels_; }

private:
    std::vector<PixelRect> rects_;
    long long pixels_ = 0;
};
