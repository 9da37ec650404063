#pragma once
// The display area of the page, and of the page's plays, with the window's
// rules for its back buffer: black at the area's size once set up or resized,
// none after an image it could not take or after the close. What a flip does
// with the frame is the subclass's business.

#include <array>
#include <cstdint>
#include <vector>

#include "app/DisplayArea.h"
#include "core/PixelRect.h"

// The back buffer: rows top first, one byte a pixel (through the palette) for
// a grey image, three (red, green, blue) for a colour one.
struct ShownImage {
    int width = 0;
    int height = 0;
    int channels = 1;
    std::vector<uint8_t> pixels;
    TPalette palette{};
};

class WebDisplay : public DisplayPort {
public:
    [[nodiscard]] bool CanDraw() const override { return !shutDown_ && buffer_ != Buffer::None; }
    // An empty image leaves the display without a back buffer and raises an
    // error. What changed is found by comparing with the back buffer while
    // copying into it, which reads it anyway; `changes` is not needed.
    void PutImage(const TDIB& image, const FrameChanges& changes) override;
    void PutImage(const ColourPlanes& image, const FrameChanges& changes) override;
    void Flip() override;
    [[nodiscard]] int DisplayWidth() const override { return width_; }
    [[nodiscard]] int DisplayHeight() const override { return height_; }

    // The area's new size in image pixels (a side below 0 counts as 0).
    void Resize(int width, int height);
    // The window is closing: nothing is drawn from now on.
    void ShutDown();

    // Where the image's top-left corner lies in the area, centred as the
    // window centres it (may be negative).
    [[nodiscard]] int OffsetX(const ShownImage& image) const { return (width_ - image.width) / 2; }
    [[nodiscard]] int OffsetY(const ShownImage& image) const {
        return (height_ - image.height) / 2;
    }

protected:
    // Called by Flip with the back buffer and the part of it (in image pixels)
    // that changed since the last Show: all of it when there was no frame of
    // this size, channels and palette to compare with.
    virtual void Show(const ShownImage& image, const PixelRect& changed) = 0;
    // The area turned black (a resize).
    virtual void ShowBlack() {}

private:
    enum class Buffer { None, Black, Frame };
    void TakeNoImage(const char* what, int width, int height);
    // Makes the back buffer of this shape; true when it held a frame of it.
    bool TakeShape(int width, int height, int channels);
    // Row y of the back buffer becomes `from`; what differed is added to
    // changed_ (all of it when `whole`).
    void TakeRow(int y, const uint8_t* from, bool whole);

    int width_ = 276;
    int height_ = 185;
    bool shutDown_ = false;
    Buffer buffer_ = Buffer::Black;
    ShownImage image_;
    PixelRect changed_;         // since the last Show
    std::vector<uint8_t> row_;  // a colour row being interleaved
};
