#pragma once
// The page's display area: each frame flipped is drawn on the page's canvas,
// black around the image, and the program waits for the browser to show it.
// Only what changed is converted and painted again.

#include <cstdint>
#include <vector>

#include "core/PixelRect.h"
#include "web/WebDisplay.h"

class CanvasDisplay : public WebDisplay {
protected:
    void Show(const ShownImage& image, const PixelRect& changed) override;
    void ShowBlack() override;

private:
    // The area black at its present size, not yet painted.
    void Blacken();
    void Paint(const PixelRect& dirty);

    std::vector<uint32_t> rgba_;  // the whole area, as the canvas takes it
    int areaWidth_ = 0;           // the area rgba_ and the canvas hold
    int areaHeight_ = 0;
    PixelRect placed_;  // where the image shown last lies in the area; empty: none
};
