/*
 * Composes each frame as an area-sized array of 32-bit pixels and hands it to the page's script to
 * paint. Show fills the area with black, lays the clipped image over it, paints, then waits for an
 * animation frame; ShowBlack paints without waiting. Both refill rgba_, which the script is given
 * as a view of the wasm heap, not a copy.
 */
#include "web/CanvasDisplay.h"

#include <emscripten.h>

#include <algorithm>
#include <array>

#include "web/PageYield.h"

namespace {

// clang-format off: the bodies are JavaScript.
EM_JS(void, PaintCanvas, (const uint32_t* rgba, int bytes, int width, int height),
      { Module.page.paint(HEAPU8.subarray(rgba, rgba + bytes), width, height); });
// clang-format on

// 0xAABBGGRR: the bytes R, G, B, A in memory, as ImageData has them.
constexpr uint32_t Rgba(uint8_t red, uint8_t green, uint8_t blue) {
    return 0xFF000000U | (uint32_t{blue} << 16) | (uint32_t{green} << 8) | red;
}

}  // namespace

void CanvasDisplay::Show(const ShownImage& image) {
    const int width = DisplayWidth();
    const int height = DisplayHeight();
    rgba_.assign(static_cast<std::size_t>(width) * height, Rgba(0, 0, 0));
    std::array<uint32_t, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const TRGBQuad& entry = image.palette[i];
        colours[i] = Rgba(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
    }
    // Only the part of the image inside the area is shown.
    const int left = OffsetX(image);
    const int top = OffsetY(image);
    // A negative offset means the image overhangs the area: 400 columns in an area of 300 with
    // left = -50 show columns 50 to 349.
    const int firstX = std::max(0, -left);
    const int lastX = std::min(image.width, width - left);
    for (int y = std::max(0, -top); y < std::min(image.height, height - top); ++y) {
        // Shifted by left, so that image column x lands in area column left + x.
        uint32_t* out = rgba_.data() + static_cast<std::size_t>(y + top) * width + left;
        const uint8_t* row =
            image.pixels.data() + static_cast<std::size_t>(y) * image.width * image.channels;
        for (int x = firstX; x < lastX; ++x) {
            const uint8_t* pixel = row + static_cast<std::size_t>(x) * image.channels;
            // Three channels carry the colour itself; otherwise the pixel's first byte picks a
            // palette entry.
            out[x] = image.channels == 3 ? Rgba(pixel[0], pixel[1], pixel[2]) : colours[*pixel];
        }
    }
    PaintCanvas(rgba_.data(), static_cast<int>(rgba_.size() * 4), width, height);
    AwaitAnimationFrame();
}

void CanvasDisplay::ShowBlack() {
    rgba_.assign(static_cast<std::size_t>(DisplayWidth()) * DisplayHeight(), Rgba(0, 0, 0));
    PaintCanvas(rgba_.data(), static_cast<int>(rgba_.size() * 4), DisplayWidth(), DisplayHeight());
}
