#pragma once
// --fps: the frames a second, drawn in the window's bottom-left corner as
// XScreenSaver's hacks draw theirs; on the window only, never in the frame,
// so the effects' pixels stay their own.

#include <QSize>
#include <array>
#include <chrono>
#include <cstdint>

struct xcb_connection_t;

class FrameRateText {
public:
    FrameRateText(xcb_connection_t* connection, uint32_t window);
    ~FrameRateText();
    FrameRateText(const FrameRateText&) = delete;
    FrameRateText& operator=(const FrameRateText&) = delete;

    // A frame was shown in an area of this size: the figure is drawn over
    // it, counted anew each second.
    void Shown(QSize area);

private:
    using Clock = std::chrono::steady_clock;

    xcb_connection_t* connection_;
    uint32_t window_;
    uint32_t font_ = 0;
    uint32_t context_ = 0;
    int descent_ = 0;
    Clock::time_point counted_ = Clock::now();
    int frames_ = 0;
    std::array<char, 16> text_{};
    int length_ = 0;  // nothing drawn until the first second is counted
};
