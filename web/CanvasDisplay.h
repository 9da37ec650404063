#pragma once
// The page's display area: each frame flipped is drawn on the page's canvas,
// black around the image, and the program waits for the browser to show it.

#include <cstdint>
#include <vector>

#include "web/WebDisplay.h"

class CanvasDisplay : public WebDisplay {
protected:
    void Show(const ShownImage& image) override;
    void ShowBlack() override;

private:
    std::vector<uint32_t> rgba_;  // the whole area, as the canvas takes it
};
