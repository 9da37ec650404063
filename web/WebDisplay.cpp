#include "web/WebDisplay.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/PlaneChecks.h"

void WebDisplay::TakeNoImage(const char* what, int width, int height) {
    buffer_ = Buffer::None;
    throw std::runtime_error(std::string(what) + std::to_string(width) + " x " +
                             std::to_string(height) + " pixels");
}

void WebDisplay::PutImage(const TDIB& image, const FrameChanges& /*changes*/) {
    if (image.Empty()) {
        TakeNoImage("Cannot create a back buffer of ", image.Width(), image.Height());
    }
    image_.width = image.Width();
    image_.height = image.Height();
    image_.channels = 1;
    image_.palette = image.ColorTable();
    image_.pixels.resize(static_cast<std::size_t>(image.Width()) * image.Height());
    auto out = image_.pixels.begin();
    for (int y = 0; y < image.Height(); ++y) {
        out = std::copy_n(image.ScanLine(y), image.Width(), out);
    }
    buffer_ = Buffer::Frame;
}

void WebDisplay::PutImage(const ColourPlanes& image, const FrameChanges& /*changes*/) {
    RequireLikePlanes(image, "the image");
    if (image.Empty()) {
        TakeNoImage("Cannot create a back buffer of ", image.Width(), image.Height());
    }
    image_.width = image.Width();
    image_.height = image.Height();
    image_.channels = 3;
    image_.pixels.resize(static_cast<std::size_t>(image.Width()) * image.Height() * 3);
    auto out = image_.pixels.begin();
    for (int y = 0; y < image.Height(); ++y) {
        const uint8_t* red = image[Channel::Red].ScanLine(y);
        const uint8_t* green = image[Channel::Green].ScanLine(y);
        const uint8_t* blue = image[Channel::Blue].ScanLine(y);
        for (int x = 0; x < image.Width(); ++x) {
            *out++ = red[x];
            *out++ = green[x];
            *out++ = blue[x];
        }
    }
    buffer_ = Buffer::Frame;
}

void WebDisplay::Flip() {
    if (CanDraw() && buffer_ == Buffer::Frame) {
        Show(image_);
    }
}

void WebDisplay::Resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // A frame of the new size stays; anything else turns black until the next one.
    if (!shutDown_ &&
        (buffer_ == Buffer::None || image_.width != width_ || image_.height != height_)) {
        buffer_ = Buffer::Black;
        ShowBlack();
    }
}

void WebDisplay::ShutDown() {
    shutDown_ = true;
    buffer_ = Buffer::None;
}
