#pragma once
// A colour frame as the recorder's file outputs hold it: three bytes a pixel,
// red, green, blue, rows top to bottom, no padding; no Qt. Placed and
// enlarged exactly as GreyCanvas is.

#include <cstddef>
#include <cstdint>
#include <vector>

struct RgbCanvas {
    static constexpr int BytesPerPixel = 3;

    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 3, rows top to bottom

    RgbCanvas() = default;
    RgbCanvas(int w, int h)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * BytesPerPixel) {}
    std::size_t RowBytes() const { return static_cast<std::size_t>(width) * BytesPerPixel; }
    const uint8_t* Row(int y) const { return &pixels[static_cast<std::size_t>(y) * RowBytes()]; }
};

// The canvas black, with the frame (rows of red, green, blue bytes) placed as
// PlaceCentred places a grey one.
void PlaceCentred(const uint8_t* frameTop, std::ptrdiff_t frameStride, int frameWidth,
                  int frameHeight, RgbCanvas& canvas);

// Each pixel of source as a factor x factor block of target, which takes
// the size source * factor.
void ScaleByReplication(const RgbCanvas& source, int factor, RgbCanvas& target);
