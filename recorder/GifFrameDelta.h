#pragma once
// What each frame of the recorded GIF must change on the picture the GIF
// shows so far. Frames are grey levels or indices into the GIF's colours,
// rows top to bottom; no Qt.

#include <cstdint>
#include <vector>

#include "recorder/GreyCanvas.h"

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
// indexCount is the size of the GIF's colour table: a transparent level
// beyond it could not be written.
GifFrameUpdate UpdateBetween(const GreyCanvas& shown, const GreyCanvas& next, int indexCount = 256);
