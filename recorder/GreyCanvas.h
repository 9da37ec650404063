#pragma once
// A frame as the recorder's file outputs hold it: grey levels, rows top to
// bottom, no padding; no Qt.

#include <cstddef>
#include <cstdint>
#include <vector>

struct GreyCanvas {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height, rows top to bottom

    GreyCanvas() = default;
    GreyCanvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}
    uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const uint8_t* Row(int y) const { return &pixels[static_cast<std::size_t>(y) * width]; }
};

// The canvas as the display shows a frame in an area of the canvas's size:
// black, with the frame unscaled and its top-left corner at
// ((canvas - frame) / 2) truncated toward zero, clipped to the canvas.
void PlaceCentred(const uint8_t* frameTop, std::ptrdiff_t frameStride, int frameWidth,
                  int frameHeight, GreyCanvas& canvas);

// Each pixel of source as a factor x factor block of target, which takes
// the size source * factor.
void ScaleByReplication(const GreyCanvas& source, int factor, GreyCanvas& target);
