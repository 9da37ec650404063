#pragma once
// The saver's surface on one output's layer: anchored to every edge, over
// the whole output (exclusive zone -1: no panel moves it), its size in the
// output's own pixels (the configured size times the output's scale). On the
// overlay it takes the keyboard, and the first key, pointer button or move
// of the pointer ends it.

#include <QSize>
#include <cstdint>

#include "saver/SaverOptions.h"
#include "saver/wayland/EndingInput.h"
#include "saver/wayland/SaverSurface.h"
#include "saver/wayland/WaylandOutput.h"

class WaylandConnection;
struct wl_surface;
struct zwlr_layer_surface_v1;

class LayerSurface : public SaverSurface {
public:
    // Waits for the compositor's first size.
    LayerSurface(WaylandConnection& connection, WaylandOutput& output, SaverLayer layer);
    ~LayerSurface() override;
    LayerSurface(const LayerSurface&) = delete;
    LayerSurface& operator=(const LayerSurface&) = delete;

    [[nodiscard]] wl_surface* Surface() const override { return surface_; }
    [[nodiscard]] QSize Size() const override { return configured_ * output_.Scale(); }
    [[nodiscard]] int Scale() const override { return output_.Scale(); }
    Happenings Poll() override;
    [[nodiscard]] bool Gone() const override { return closed_ || input_.Ended(); }

private:
    static void Configure(void* data, zwlr_layer_surface_v1* layerSurface, uint32_t serial,
                          uint32_t width, uint32_t height);
    static void Closed(void* data, zwlr_layer_surface_v1* layerSurface);

    WaylandConnection& connection_;
    WaylandOutput& output_;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layerSurface_ = nullptr;
    EndingInput input_;
    QSize configured_;  // in the compositor's logical units
    QSize polledSize_;
    bool closed_ = false;
};
