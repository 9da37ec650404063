/*
 * Keeps a 32-bit copy of the whole display area and hands it to the page's paint function with the
 * rectangle that changed. Show converts the changed part of an image into that copy, through the
 * palette or straight from three channels, then waits for an animation frame. The area size and
 * image place kept from the call before decide whether that part is enough or all must be redrawn.
 */
#include "web/CanvasDisplay.h"

#include <emscripten.h>

#include <algorithm>
#include <array>

#include "web/PageYield.h"

namespace {

// clang-format off: the bodies are JavaScript.
EM_JS(void, PaintCanvas,
      (const uint32_t* rgba, int bytes, int width, int height, int dirtyX, int dirtyY,
       int dirtyWidth, int dirtyHeight),
      {
          Module.page.paint(HEAPU8.subarray(rgba, rgba + bytes), width, height, dirtyX, dirtyY,
                            dirtyWidth, dirtyHeight);
      });
// clang-format on

// 0xAABBGGRR: the bytes R, G, B, A in memory, as ImageData has them.
constexpr uint32_t Rgba(uint8_t red, uint8_t green, uint8_t blue) {
    return 0xFF000000U | (uint32_t{blue} << 16) | (uint32_t{green} << 8) | red;
}

// Without overlap the edges cross: columns 0 to 10 and 20 to 30 give left 20 and right 10, so test
// the result with Empty before using it.
PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

}  // namespace

void CanvasDisplay::Blacken() {
    areaWidth_ = DisplayWidth();
    areaHeight_ = DisplayHeight();
    rgba_.assign(static_cast<std::size_t>(areaWidth_) * areaHeight_, Rgba(0, 0, 0));
    // Forgetting the place makes the next Show after ShowBlack draw its whole image, not just the
    // changes.
    placed_ = {};
}

void CanvasDisplay::Paint(const PixelRect& dirty) {
    const bool empty = dirty.Empty();
    // The page gets a view of this memory, not a copy, its length in bytes at four a pixel.
    // Crossed edges would give negative sizes, so an empty rectangle goes out as zeros.
    PaintCanvas(rgba_.data(), static_cast<int>(rgba_.size() * 4), areaWidth_, areaHeight_,
                empty ? 0 : dirty.left, empty ? 0 : dirty.top, empty ? 0 : dirty.Width(),
                empty ? 0 : dirty.Height());
}

void CanvasDisplay::Show(const ShownImage& image, const PixelRect& changed) {
    const PixelRect area{0, 0, DisplayWidth(), DisplayHeight()};
    const int left = OffsetX(image);
    const int top = OffsetY(image);
    const PixelRect placed{left, top, left + image.width, top + image.height};
    // The canvas of another size starts blank, and an image placed elsewhere
    // leaves pixels that are no longer its own: all is drawn again.
    const bool whole = area.right != areaWidth_ || area.bottom != areaHeight_ || placed != placed_;
    if (whole) {
        Blacken();
        placed_ = placed;
    }
    // What is drawn, in the area's pixels: only the part inside the area.
    const PixelRect part = whole ? placed
                                 : PixelRect{changed.left + left, changed.top + top,
                                             changed.right + left, changed.bottom + top};
    // Clipping keeps both buffers' indices in range: with left at -10, area column 0 reads image
    // column 10.
    const PixelRect drawn = Intersection(part, area);
    if (!drawn.Empty()) {
        std::array<uint32_t, 256> colours{};
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const TRGBQuad& entry = image.palette[i];
            colours[i] = Rgba(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
        }
        for (int y = drawn.top; y < drawn.bottom; ++y) {
            uint32_t* out = rgba_.data() + static_cast<std::size_t>(y) * area.right;
            const uint8_t* row = image.pixels.data() +
                                 static_cast<std::size_t>(y - top) * image.width * image.channels;
            for (int x = drawn.left; x < drawn.right; ++x) {
                const uint8_t* pixel = row + static_cast<std::size_t>(x - left) * image.channels;
                out[x] = image.channels == 3 ? Rgba(pixel[0], pixel[1], pixel[2]) : colours[*pixel];
            }
        }
    }
    // Blacken also changed the pixels around the image, so a whole redraw paints the full area.
    Paint(whole ? area : drawn);
    AwaitAnimationFrame();
}

void CanvasDisplay::ShowBlack() {
    Blacken();
    Paint({0, 0, areaWidth_, areaHeight_});
}
