/*
 * Keeps the back buffer and finds, row by row, which rectangle of it differs from what was last
 * shown. Both ways of putting an image first settle the shape, then copy the rows, then mark the
 * buffer as a frame. Differences add up over several images until a flip hands them to the
 * subclass and starts again from an empty rectangle.
 */
#include "web/WebDisplay.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/DifferingBytes.h"
#include "core/PlaneChecks.h"

void WebDisplay::TakeNoImage(const char* what, int width, int height) {
    // Set before the throw, so the display already reports that it cannot draw when the caller
    // catches the error.
    buffer_ = Buffer::None;
    throw std::runtime_error(std::string(what) + std::to_string(width) + " x " +
                             std::to_string(height) + " pixels");
}

bool WebDisplay::TakeShape(int width, int height, int channels) {
    // Compared before the fields are overwritten. A black or absent buffer counts as different
    // even at equal size, since the old pixels left in image_ are not what the area shows.
    const bool same = buffer_ == Buffer::Frame && image_.width == width &&
                      image_.height == height && image_.channels == channels;
    image_.width = width;
    image_.height = height;
    image_.channels = channels;
    // Widening the first factor keeps the product from being computed in int.
    image_.pixels.resize(static_cast<std::size_t>(width) * height * channels);
    return same;
}

void WebDisplay::TakeRow(int y, const uint8_t* from, bool whole) {
    const auto bytes = static_cast<std::size_t>(image_.width) * image_.channels;
    uint8_t* const to = image_.pixels.data() + static_cast<std::size_t>(y) * bytes;
    std::size_t first = 0;
    std::size_t end = bytes;
    if (!whole) {
        first = FirstDifference(to, from, bytes);
        if (first == bytes) {
            return;
        }
        end = EndOfDifference(to, from, bytes);
    }
    std::copy(from + first, from + end, to + first);
    // The pixels that hold the differing bytes, a partly changed one included.
    const auto channels = static_cast<std::size_t>(image_.channels);
    // With three channels and bytes 4 to 7 differing, first is 4 and end is 8: pixels 4 / 3 = 1 up
    // to, but not including, (8 + 2) / 3 = 3.
    changed_ = Spanning(changed_, {static_cast<int>(first / channels), y,
                                   static_cast<int>((end + channels - 1) / channels), y + 1});
}

void WebDisplay::PutImage(const TDIB& image, const FrameChanges& /*changes*/) {
    if (image.Empty()) {
        TakeNoImage("Cannot create a back buffer of ", image.Width(), image.Height());
    }
    // A new palette can change the look of pixels whose bytes are equal, so comparing bytes would
    // miss it.
    const bool whole =
        !TakeShape(image.Width(), image.Height(), 1) || image_.palette != image.ColorTable();
    image_.palette = image.ColorTable();
    if (whole) {
        // The rectangle gathered so far may reach beyond the new shape.
        changed_ = {};
    }
    for (int y = 0; y < image.Height(); ++y) {
        TakeRow(y, image.ScanLine(y), whole);
    }
    buffer_ = Buffer::Frame;
}

void WebDisplay::PutImage(const ColourPlanes& image, const FrameChanges& /*changes*/) {
    // The loop below reads all three planes by one width and height.
    RequireLikePlanes(image, "the image");
    if (image.Empty()) {
        TakeNoImage("Cannot create a back buffer of ", image.Width(), image.Height());
    }
    const bool whole = !TakeShape(image.Width(), image.Height(), 3);
    if (whole) {
        changed_ = {};
    }
    row_.resize(static_cast<std::size_t>(image.Width()) * 3);
    for (int y = 0; y < image.Height(); ++y) {
        const uint8_t* red = image[Channel::Red].ScanLine(y);
        const uint8_t* green = image[Channel::Green].ScanLine(y);
        const uint8_t* blue = image[Channel::Blue].ScanLine(y);
        auto out = row_.begin();
        for (int x = 0; x < image.Width(); ++x) {
            *out++ = red[x];
            *out++ = green[x];
            *out++ = blue[x];
        }
        TakeRow(y, row_.data(), whole);
    }
    buffer_ = Buffer::Frame;
}

void WebDisplay::Flip() {
    if (CanDraw() && buffer_ == Buffer::Frame) {
        Show(image_, changed_);
        // Cleared after Show, which receives it by reference.
        changed_ = {};
    }
}

void WebDisplay::Resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // A frame of the new size stays; anything else turns black until the next one.
    if (!shutDown_ &&
        (buffer_ == Buffer::None || image_.width != width_ || image_.height != height_)) {
        // This also ends the state left by a refused image, so drawing is possible again after a
        // resize.
        buffer_ = Buffer::Black;
        ShowBlack();
    }
}

void WebDisplay::ShutDown() {
    // Nothing here resets this flag, so a later image cannot make the display drawable again.
    shutDown_ = true;
    buffer_ = Buffer::None;
}
