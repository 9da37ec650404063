/*
 * Takes in what one wl_output announces, through static listener callbacks that get the object
 * back as their data pointer. A new scale waits in pendingScale_ until Done publishes it, while
 * the name is stored as soon as it arrives.
 */
#include "saver/wayland/WaylandOutput.h"

#include <wayland-client.h>

#include <algorithm>

namespace {

constexpr int MostScale = 8;

}  // namespace

WaylandOutput::WaylandOutput(wl_output* output, uint32_t global)
    : output_(output), global_(global) {
    static const wl_output_listener listener = {
        &WaylandOutput::Geometry,     &WaylandOutput::Mode,  &WaylandOutput::Done,
        &WaylandOutput::ScaleChanged, &WaylandOutput::Named, &WaylandOutput::Description};
    wl_output_add_listener(output_, &listener, this);
}

WaylandOutput::~WaylandOutput() {
    wl_output_release(output_);
}

void WaylandOutput::Done(void* data, wl_output* /*output*/) {
    auto* self = static_cast<WaylandOutput*>(data);
    self->scale_ = self->pendingScale_;
    self->described_ = true;
}

// A factor of 0 becomes 1 and 20 becomes 8; Scale() keeps its old value until Done runs.
void WaylandOutput::ScaleChanged(void* data, wl_output* /*output*/, int32_t factor) {
    // Buffers are made at whole scales; a compositor's nonsense is kept in bounds.
    static_cast<WaylandOutput*>(data)->pendingScale_ = std::clamp(factor, 1, MostScale);
}

void WaylandOutput::Named(void* data, wl_output* /*output*/, const char* name) {
    static_cast<WaylandOutput*>(data)->name_ = name;
}
