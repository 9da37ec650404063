#pragma once
// One buffer of 32-bit pixels (XRGB8888, zeroed: black) in shared memory of
// its own (a memfd), as the compositor reads it; busy from its attaching
// until the compositor releases it.

#include <cstddef>
#include <cstdint>

#include "core/ChangedRegion.h"

struct wl_buffer;
struct wl_shm;

class ShmBuffer {
public:
    // Throws WaylandError when the memory cannot be had.
    ShmBuffer(wl_shm* shm, int width, int height);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    [[nodiscard]] wl_buffer* Buffer() const { return buffer_; }
    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    [[nodiscard]] uint32_t* Row(int y) const {
        return pixels_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }

    [[nodiscard]] bool Busy() const { return busy_; }
    // Attached to the surface: the compositor may read it until it says not.
    void Attached() { busy_ = true; }

    // What the screen was given since this buffer was last written, in the
    // frame's pixels: to be written into it before it is shown again; or
    // everything (the buffer holds nothing of what the screen shows).
    ChangedRegion behind;
    bool wholeBehind = true;

private:
    static void Released(void* data, wl_buffer* buffer);

    wl_buffer* buffer_ = nullptr;
    uint32_t* pixels_ = nullptr;
    std::size_t bytes_ = 0;
    int width_;
    int height_;
    bool busy_ = false;
};
