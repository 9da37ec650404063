#pragma once
// A lossless animated WebP put together by the recorder itself: each frame
// is the rectangle in which it differs from the frame before, transparent
// where it does not, blended over that frame and encoded on its
// own, so that frames encode side by side on worker threads. The frames do
// not depend on one another's encoding, so the bytes are the same whatever
// the number of threads; no Qt.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <span>
#include <vector>

class WebpFile;

class LosslessWebpFrames {
public:
    // Frames of width x height pixels; at most `threads` encode at once.
    LosslessWebpFrames(int width, int height, unsigned threads);
    ~LosslessWebpFrames();
    LosslessWebpFrames(const LosslessWebpFrames&) = delete;
    LosslessWebpFrames& operator=(const LosslessWebpFrames&) = delete;

    // The canvas the next frame is written into: opaque ARGB rows.
    std::span<uint32_t> NextCanvas() { return current_; }
    // The next frame, written into NextCanvas, shown for `milliseconds`.
    // A frame like the one before lengthens that one.
    void Add(int milliseconds);
    // The whole file, loop for ever, on opaque black. Throws std::runtime_error.
    WebpFile Finish();

private:
    struct Rectangle {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    struct Frame {
        Rectangle place;
        int milliseconds = 0;
        bool blend = false;                           // over the frame before, where transparent
        std::future<std::vector<uint8_t>> bitstream;  // a single-image WebP
    };
    // Where current_ differs from previous_; empty when nowhere. Its corner
    // lies on even coordinates, as WebP places frames.
    Rectangle Changed() const;

    int width_;
    int height_;
    unsigned threads_;
    std::vector<uint32_t> previous_;
    std::vector<uint32_t> current_;
    std::deque<Frame> frames_;
    std::size_t waited_ = 0;  // frames before it are encoded
};
