#pragma once
// A rectangle of an image's pixels, the one every layer speaks of when it
// tells where something was drawn or changed. No Qt.

#include <algorithm>

// Pixels [left, right) x [top, bottom); empty when either side is not positive.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    [[nodiscard]] int Width() const { return right - left; }
    [[nodiscard]] int Height() const { return bottom - top; }
    [[nodiscard]] bool Empty() const { return right <= left || bottom <= top; }
    [[nodiscard]] long long Pixels() const {
        return Empty() ? 0 : static_cast<long long>(Width()) * Height();
    }
    bool operator==(const PixelRect&) const = default;
};

// The smallest rectangle that holds both; an empty one adds nothing.
inline PixelRect Spanning(const PixelRect& a, const PixelRect& b) {
    if (a.Empty()) {
        return b;
    }
    if (b.Empty()) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}
