#pragma once
// What each frame of the recorded GIF must change on the picture the GIF
// shows so far. Frames are grey levels, rows top to bottom; no Qt.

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
};

// The canvas as the display shows a frame in an area of the canvas's size:
// black, with the frame unscaled and its top-left corner at
// ((canvas - frame) / 2) truncated toward zero, clipped to the canvas.
void PlaceCentred(const uint8_t* frameTop, std::ptrdiff_t frameStride, int frameWidth,
                  int frameHeight, GreyCanvas& canvas);

// One GIF image, drawn over what is shown without disposing of it.
struct GifFrameUpdate {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height, rows top to bottom
    int transparentIndex = -1;    // a level marking pixels left as they are, or -1
};

// The smallest rectangle holding every pixel that differs between the two
// canvases (of equal size). Unchanged pixels inside it become a level that
// no changed pixel takes, marked transparent, so long runs compress well;
// when every level is taken the rectangle is written as it is. Equal
// canvases give one pixel, unchanged, so the frame keeps its time.
GifFrameUpdate UpdateBetween(const GreyCanvas& shown, const GreyCanvas& next);
